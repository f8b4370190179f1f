#pragma once
#include <QString>
#include <optional>

// Command line of est026-host.
struct HostOptions {
    QString database;                // --db FILE
    int language = 1;                // --language 1|2|3
    QString locale;                  // --locale NAME; empty: see HostLocale::chosen
    bool modeless = false;           // --modeless
    std::optional<double> clockOffsetHours; // --server-clock-offset HOURS
    bool help = false;               // --help

    // Parses ARGS (without the program name); on a mistake returns nullopt and puts the reason in ERROR.
    static std::optional<HostOptions> parse(const QStringList& args, QString& error);
    static QString usage();
};
