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
    bool csvBrazil = false;                  // --csv-br: the CSV for a Brazilian spreadsheet
    QStringList mailTo;                      // --mail-to ADDRESS, each: who gets the run's files by mail

    // The longest --set NAME=VALUE taken: more than any filter of the form holds, little enough to type.
    static constexpr qsizetype kMaxSetting = 4000;
    // A command-line text as a message repeats it: its first 60 characters, "..." when there were more.
    static QString shown(const QString& text);
    // Why this run may not write OUTPUTS: one is the DATABASE file (or its journal, -wal or -shm), or two
    // name the same file. Empty when neither; DATABASE empty for a server.
    static QString outputConflict(const QStringList& outputs, const QString& database);

    // Parses ARGS (without the program name); on a mistake returns nothing and says why in ERROR.
    static std::optional<BatchOptions> parse(const QStringList& args, QString& error);
    static QString usage();
};
