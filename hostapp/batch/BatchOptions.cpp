/*
 * Turns the command line into one BatchOptions value, or into a message saying what is wrong with
 * it. parse walks the arguments once from left to right, checks values as it meets them and stops
 * at the first mistake; whether --db and --out were given is known only after the walk. parse does
 * not call outputConflict, which looks at the files on disk, so a caller has to run that check
 * itself before anything is written.
 */
#include "BatchOptions.h"

#include "HostLocale.h"
#include "OutgoingMail.h"
#include "StockAgeingBuckets.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

// This text is not tied to the parser: a new option, or a change to the default ageing edges,
// which parse takes from StockAgeingBuckets, has to be written here as well.
QString BatchOptions::usage() {
    return QStringLiteral(
        "usage: est026-batch --db FILE|URI [--language 1|2|3] [--locale NAME] [--set NAME=VALUE]...\n"
        "                   [--ageing EDGES] [--csv-br] --out FILE [--out FILE]... [--mail-to ADDRESS]...\n"
        "       est026-batch --help | --list-filters\n"
        "  --db FILE|URI     the suite database: a file, or a PostgreSQL server (postgresql://...)\n"
        "  --language N      1 Portuguese, 2 Spanish, 3 English (default 1)\n"
        "  --locale NAME     number and date conventions, such as pt_BR or en_US (default: the environment's\n"
        "                    locale when one is set, else pt_BR)\n"
        "  --set NAME=VALUE  puts VALUE into the form's filter control NAME (any letter case), in the order given;\n"
        "                    the controls are listed below and by --list-filters\n"
        "  --ageing EDGES    upper edges in days of the age buckets of the spreadsheet's stock ageing sheet and\n"
        "                    of the page's, in increasing order (default 30,60,90,180,365: 0-30, 31-60, ..., 366+)\n"
        "  --out FILE        writes FILE by its extension: .pdf, .xlsx, .csv or .html\n"
        "  --csv-br          writes the .csv for a Brazilian spreadsheet: ';' between fields, decimal comma,\n"
        "                    dates dd/mm/yyyy hh:mm:ss, a UTF-8 byte-order mark (default: ',', decimal point,\n"
        "                    dates yyyy-mm-dd hh:mm:ss, for programs)\n"
        "  --mail-to ADDRESS mails the files written, with the run's summary, to ADDRESS (repeat for more);\n"
        "                    the server, its security and login come from est026.conf (smtp_host, smtp_port,\n"
        "                    smtp_security, smtp_user, smtp_password, mail_from), never from the command line\n"
        "  --list-filters    prints the filter controls --set fills, with their captions and what they take\n"
        "  --help            prints this text\n");
}

QString BatchOptions::shown(const QString& text) {
    constexpr qsizetype kShown = 60;
    // A text of 60 characters is repeated whole; one of 61 loses its last character and gains the
    // dots.
    return text.size() <= kShown ? text : text.left(kShown) + QStringLiteral("...");
}

namespace {

// Whether A and B name one file: the same inode when both exist (a link, a hard link), else the same
// path once the folder's links are resolved.
bool sameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    const bool aExists = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool bExists = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    // Inode numbers are unique only within one device, so both numbers have to agree.
    if (aExists && bExists) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // One path leads to a file and the other to none, so they cannot be the same file.
    if (aExists != bExists) return false;
    const auto resolved = [](const QString& path) {
        const QFileInfo info(path);
        // canonicalFilePath is empty for a folder that does not exist, and the plain absolute path
        // then stands in. If /out is a link to /data, /out/a.pdf and /data/a.pdf both become
        // /data/a.pdf, so two files not yet written are still seen as one.
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
    };
    return resolved(a) == resolved(b);
}

} // namespace

QString BatchOptions::outputConflict(const QStringList& outputs, const QString& database) {
    // The empty companion stands for the database itself: for stock.db the names tried are
    // stock.db, stock.db-journal, stock.db-wal and stock.db-shm. The first conflict found is the
    // one returned.
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        if (!database.isEmpty())
            for (const char* companion : {"", "-journal", "-wal", "-shm"})
                if (sameFile(outputs[i], database + QString::fromLatin1(companion)))
                    return QStringLiteral("--out '%1' is the database %2%3: a run never replaces it")
                        .arg(outputs[i], database, QString::fromLatin1(companion));
        // Comparing only with earlier outputs tests each pair once and lets the message name them
        // in the order given.
        for (qsizetype j = 0; j < i; ++j)
            if (sameFile(outputs[i], outputs[j]))
                return QStringLiteral("--out '%1' and --out '%2' name the same file").arg(outputs[j], outputs[i]);
    }
    return {};
}

// When an option is repeated, the last --db, --language, --locale or --ageing wins, while --set,
// --mail-to and --out add to their lists.
std::optional<BatchOptions> BatchOptions::parse(const QStringList& args, QString& error) {
    BatchOptions o;
    o.ageingEdges = StockAgeingBuckets::defaultEdges();
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the argument after the option and moves i past it, so the loop does not read the
        // value as an option of its own. It checks only that another argument follows, not what it
        // looks like.
        auto value = [&](QString& out) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            out = args[++i];
            return true;
        };
        QString v;
        if (a == u"--help" || a == u"-h") {
            // Returning here skips the checks for --db and --out, but a mistake to the left of
            // --help has already been reported.
            o.help = true;
            return o; // nothing else is needed to print the usage
        } else if (a == u"--list-filters") {
            o.listFilters = true;
            return o;
        } else if (a == u"--db") {
            if (!value(o.database)) return std::nullopt;
        } else if (a == u"--language") {
            if (!value(v)) return std::nullopt;
            bool ok = false;
            o.language = v.toInt(&ok);
            // "2x" fails on ok and "4" on the range.
            if (!ok || o.language < 1 || o.language > 3) {
                error = QStringLiteral("--language takes 1, 2 or 3, not '%1'").arg(v);
                return std::nullopt;
            }
        } else if (a == u"--locale") {
            if (!value(v)) return std::nullopt;
            const auto name = HostLocale::parseOption(v, error);
            if (!name) return std::nullopt;
            o.locale = *name;
        } else if (a == u"--set") {
            if (!value(v)) return std::nullopt;
            // Measured before the split, so the name and the equals sign count too; exactly 4000
            // characters still pass.
            if (v.size() > kMaxSetting) {
                error = QStringLiteral("--set '%1': a setting holds at most %2 characters, this one %3")
                            .arg(shown(v))
                            .arg(kMaxSetting)
                            .arg(v.size());
                return std::nullopt;
            }
            const qsizetype eq = v.indexOf(u'=');
            // Only the first equals sign splits: MemoSIF=a=b sets the value a=b, and edLinha= sets
            // an empty one. Position 0 means the name is missing, and -1 that there is no equals
            // sign.
            if (eq <= 0) {
                error = QStringLiteral("--set takes NAME=VALUE, not '%1'").arg(shown(v));
                return std::nullopt;
            }
            o.settings.append({v.left(eq), v.mid(eq + 1)});
        } else if (a == u"--ageing") {
            if (!value(v)) return std::nullopt;
            QString reason;
            const auto edges = StockAgeingBuckets::parse(v, reason, 3);
            if (!edges) {
                error = QStringLiteral("--ageing '%1': %2; give the upper edges in days, in increasing order, "
                                       "such as 15,30,60")
                            .arg(v.left(60), reason);
                return std::nullopt;
            }
            o.ageingEdges = *edges;
        } else if (a == u"--mail-to") {
            if (!value(v)) return std::nullopt;
            if (!OutgoingMail::plausibleAddress(v)) {
                error = QStringLiteral("--mail-to '%1' is not a mail address").arg(shown(v));
                return std::nullopt;
            }
            o.mailTo.append(v);
        } else if (a == u"--csv-br") {
            o.csvBrazil = true;
        } else if (a == u"--out") {
            if (!value(v)) return std::nullopt;
            // Only the last extension counts, in any letter case: Report.PDF passes, while
            // stock.csv.gz is refused because its suffix is gz.
            const QString suffix = QFileInfo(v).suffix().toLower();
            if (suffix != u"pdf" && suffix != u"xlsx" && suffix != u"csv" && suffix != u"html") {
                error = QStringLiteral("--out '%1': the file must end in .pdf, .xlsx, .csv or .html").arg(v);
                return std::nullopt;
            }
            o.outputs.append(v);
        } else {
            error = QStringLiteral("unknown argument '%1'").arg(a);
            return std::nullopt;
        }
    }
    // An empty value after --db ends here too, just like a missing option.
    if (o.database.isEmpty()) {
        error = QStringLiteral("--db is required");
        return std::nullopt;
    }
    if (o.outputs.isEmpty()) {
        error = QStringLiteral("at least one --out is required");
        return std::nullopt;
    }
    return o;
}
