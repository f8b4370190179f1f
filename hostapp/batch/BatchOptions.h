#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// The command line of est026-batch.
struct BatchOptions {
    QString database;
    int language = 1;
    QList<QPair<QString, QString>> settings; // --set NAME=VALUE, in the order given
    QStringList outputs;                     // --out FILE, each .pdf, .xlsx or .csv

    // Parses ARGS (without the program name); on a mistake returns nothing and says why in ERROR.
    static std::optional<BatchOptions> parse(const QStringList& args, QString& error);
    static QString usage();
};
