/*
 * Turns the argument list into a HostOptions in one pass from left to right, giving up at the
 * first mistake with its reason in the caller's string. Options that take a value draw it through
 * one lambda, which also moves the loop past it. A repeated option overwrites the earlier one, so
 * the last wins. The locale stays a checked name here; HostProgram::run makes a locale of it.
 */
#include "HostOptions.h"

#include "HostLocale.h"

#include <QStringList>

// The defaults named in this text are set elsewhere, in parse and in the HostOptions initialisers,
// and must be changed together with it.
QString HostOptions::usage() {
    return QStringLiteral(
        "usage: est026-host [--db FILE|URI] [--language 1|2|3] [--locale NAME] [--modeless]\n"
        "                   [--server-clock-offset HOURS]\n"
        "       est026-host --help\n"
        "  --db FILE|URI                the suite database: a file (default est026-demo.db; a file that does not\n"
        "                               exist is an error: `suitedb create FILE` makes the demo plant) or a\n"
        "                               PostgreSQL server (postgresql://...)\n"
        "  --language N                 1 Portuguese, 2 Spanish, 3 English (default 1)\n"
        "  --locale NAME                number and date conventions, such as pt_BR or en_US (default: the\n"
        "                               environment's locale when one is set, else pt_BR)\n"
        "  --modeless                   two report windows; runs until the last is closed\n"
        "  --server-clock-offset HOURS  puts the server's clock that many hours away for this run only (put\n"
        "                               back when the host ends), to see the clock check of a modal opening\n"
        "  --help                       prints this text\n");
}

std::optional<HostOptions> HostOptions::parse(const QStringList& args, QString& error) {
    HostOptions o;
    o.database = QStringLiteral("est026-demo.db");
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as it stands, even with a leading dash, so
        // "--server-clock-offset -3" works. The increment keeps the loop from reading the value as
        // an option.
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                error = a + QStringLiteral(" needs a value");
                return std::nullopt;
            }
            return args[++i];
        };
        // Help ends the parse at once: later arguments are not looked at, though a mistake before
        // it has already failed.
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
            return o;
        } else if (a == QLatin1String("--db")) {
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
        } else if (a == QLatin1String("--locale")) {
            auto v = value();
            if (!v) return std::nullopt;
            const auto name = HostLocale::parseOption(*v, error);
            if (!name) return std::nullopt;
            o.locale = *name;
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
            // Zero counts as given: the optional is then filled and the run still writes the
            // setting.
            o.clockOffsetHours = h;
        } else {
            error = QStringLiteral("unknown option: ") + a;
            return std::nullopt;
        }
    }
    return o;
}
