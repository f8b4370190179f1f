#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The command line of est026-batch.
struct BatchOptions {
    QString database;
    int language = 1;
    QList<QPair<QString, QString>> settings; // --set NAME=VALUE, in the order given
    QStringList outputs;                     // --out FILE, each .pdf, .xlsx, .csv or .html
    QString locale;                          // --locale NAME; empty: see HostLocale::chosen
    bool help = false;                       // --help: print the usage and the filter controls, run nothing
    bool listFilters = false;                // --list-filters: print the filter controls, run nothing
    std::vector<int> ageingEdges;            // --ageing EDGES: upper edges of the age buckets, in days

    // Parses ARGS (without the program name); on a mistake returns nothing and says why in ERROR.
    static std::optional<BatchOptions> parse(const QStringList& args, QString& error);
    static QString usage();
};
