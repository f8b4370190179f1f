#include "BatchOptions.h"

#include <QFileInfo>

QString BatchOptions::usage() {
    return QStringLiteral(
        "usage: est026-batch --db FILE|URI [--language 1|2|3] [--set NAME=VALUE]... --out FILE [--out FILE]...\n"
        "  --db FILE|URI     the suite database: a file, or a PostgreSQL server (postgresql://...)\n"
        "  --language N      1 Portuguese, 2 English, 3 Spanish (default 1)\n"
        "  --set NAME=VALUE  puts VALUE into the form's control NAME, in the order given\n"
        "  --out FILE        writes FILE by its extension: .pdf, .xlsx or .csv\n");
}

std::optional<BatchOptions> BatchOptions::parse(const QStringList& args, QString& error) {
    BatchOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto value = [&](QString& out) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 needs a value").arg(a);
                return false;
            }
            out = args[++i];
            return true;
        };
        QString v;
        if (a == u"--db") {
            if (!value(o.database)) return std::nullopt;
        } else if (a == u"--language") {
            if (!value(v)) return std::nullopt;
            bool ok = false;
            o.language = v.toInt(&ok);
            if (!ok || o.language < 1 || o.language > 3) {
                error = QStringLiteral("--language takes 1, 2 or 3, not '%1'").arg(v);
                return std::nullopt;
            }
        } else if (a == u"--set") {
            if (!value(v)) return std::nullopt;
            const qsizetype eq = v.indexOf(u'=');
            if (eq <= 0) {
                error = QStringLiteral("--set takes NAME=VALUE, not '%1'").arg(v);
                return std::nullopt;
            }
            o.settings.append({v.left(eq), v.mid(eq + 1)});
        } else if (a == u"--out") {
            if (!value(v)) return std::nullopt;
            const QString suffix = QFileInfo(v).suffix().toLower();
            if (suffix != u"pdf" && suffix != u"xlsx" && suffix != u"csv") {
                error = QStringLiteral("--out '%1': the file must end in .pdf, .xlsx or .csv").arg(v);
                return std::nullopt;
            }
            o.outputs.append(v);
        } else {
            error = QStringLiteral("unknown argument '%1'").arg(a);
            return std::nullopt;
        }
    }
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
