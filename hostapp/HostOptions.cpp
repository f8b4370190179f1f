#include "HostOptions.h"

#include <QStringList>

QString HostOptions::usage() {
    return QStringLiteral("usage: est026-host [--db FILE|URI] [--language 1|2|3] [--modeless] [--server-clock-offset HOURS]\n");
}

std::optional<HostOptions> HostOptions::parse(const QStringList& args, QString& error) {
    HostOptions o;
    o.database = QStringLiteral("est026-demo.db");
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                error = a + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            return args[++i];
        };
        if (a == QLatin1String("--db")) {
            auto v = value();
            if (!v) return std::nullopt;
            o.database = *v;
        } else if (a == QLatin1String("--language")) {
            auto v = value();
            if (!v) return std::nullopt;
            bool ok = false;
            o.language = v->toInt(&ok);
            if (!ok || o.language < 1 || o.language > 3) {
                error = QStringLiteral("--language takes 1, 2 or 3");
                return std::nullopt;
            }
        } else if (a == QLatin1String("--modeless")) {
            o.modeless = true;
        } else if (a == QLatin1String("--server-clock-offset")) {
            auto v = value();
            if (!v) return std::nullopt;
            bool ok = false;
            const double h = v->toDouble(&ok);
            if (!ok) {
                error = QStringLiteral("--server-clock-offset takes a number of hours");
                return std::nullopt;
            }
            o.clockOffsetHours = h;
        } else {
            error = QStringLiteral("unknown option: ") + a;
            return std::nullopt;
        }
    }
    return o;
}
