#include "odbc/DriverLog.h"

#include "odbc/ConnectionString.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace zdb::odbc {

namespace {
// Where psqlODBC writes its logs unless odbcinst.ini names another folder.
const QString kLogFolder = QStringLiteral("/tmp");
} // namespace

bool DriverLog::namesPsqlodbc(const QString& connectionString) {
    return keyValue(connectionString, QStringLiteral("DRIVER"))
        .contains(QLatin1String("psqlodbc"), Qt::CaseInsensitive);
}

namespace {
// The driver's keywords and their short forms.
bool setsCommLog(const QString& cs) {
    return hasKey(cs, QStringLiteral("CommLog")) || hasKey(cs, QStringLiteral("B3"));
}
bool setsDebug(const QString& cs) {
    return hasKey(cs, QStringLiteral("Debug")) || hasKey(cs, QStringLiteral("B2"));
}
} // namespace

bool DriverLog::asksForLogging(const QString& connectionString) {
    return setsCommLog(connectionString) || setsDebug(connectionString);
}

QString DriverLog::quiet(const QString& connectionString) {
    QString cs = connectionString;
    if (!setsCommLog(cs)) cs = withKey(cs, QStringLiteral("CommLog"), QStringLiteral("0"));
    if (!setsDebug(cs)) cs = withKey(cs, QStringLiteral("Debug"), QStringLiteral("0"));
    return cs;
}

QStringList DriverLog::processLogFiles() {
    // psqlodbc_<program>_<user><pid>.log: the pid right after the user name, which ends in a non-digit
    const QString pid = QString::number(::getpid());
    QStringList out;
    const QStringList names = QDir(kLogFolder)
                                  .entryList({QStringLiteral("psqlodbc_*") + pid + QStringLiteral(".log")},
                                             QDir::Files | QDir::Hidden);
    for (const QString& n : names) {
        const qsizetype at = n.size() - pid.size() - 4;
        if (at > 0 && !n[at - 1].isDigit()) out << QDir(kLogFolder).filePath(n);
    }
    return out;
}

namespace {
bool onlyClosingLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        if (!line.isEmpty() && !line.contains("PQfinish:")) return false;
    }
    return true;
}
} // namespace

void DriverLog::cleanAtExit() {
    // One object for the process, made at the first quiet connection: its destructor runs at exit.
    static const struct Cleanup {
        QStringList before = processLogFiles();
        ~Cleanup() {
            for (const QString& path : processLogFiles())
                if (!before.contains(path) && onlyClosingLines(path)) QFile::remove(path);
        }
    } cleanup;
    (void)cleanup;
}

} // namespace zdb::odbc
