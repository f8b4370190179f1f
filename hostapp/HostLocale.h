#pragma once
#include <QLocale>
#include <QString>
#include <optional>

// The number and date conventions est026-host and est026-batch write and read in: one rule for both.
class HostLocale {
public:
    // The conventions chosen: the --locale given, else the one the caller's environment chose (LC_ALL, else
    // LC_NUMERIC, else LANG), else Brazilian, as the plant reads them. A C or POSIX environment chose nothing:
    // cron runs that way, and so does a Debian desktop left at its default C.UTF-8.
    static QLocale chosen(const QString& option, const QString& lcAll, const QString& lcNumeric, const QString& lang);
    // The same from this process's environment.
    static QLocale chosen(const QString& option);

    // NAME as --locale takes it, or nullopt with the reason in ERROR.
    static std::optional<QString> parseOption(const QString& name, QString& error);

    // Makes LOCALE the process's default: the report's masks and the screens' format settings follow it (a
    // plug-in loaded afterwards reads its separators from it too).
    static void apply(const QLocale& locale);
};
