// suitedb: tools for the suite database, in an embedded file or on a PostgreSQL server.
//   suitedb create FILE|URI [--boxes N] [--shipped-history N] [--seed S] [--today DD/MM/YYYY] [--force]
//     (--today defaults to the day of creation; URI: postgresql://... or a libpq keyword string)
//   suitedb query FILE|URI|odbc:... SQL
//     (a server's login: EST026_USER_NAME, default ZEPRA_DEMO, and EST026_PASSWORD)

#include "Database.h"
#include "DbError.h"
#include "Query.h"
#include "QueryCsv.h"
#include "suitedb/demo/DemoGenerator.h"
#include "suitedb/demo/RolePassword.h"
#include "suitedb/server/DayNumber.h"
#include "secrets/CoreDumps.h"
#include "secrets/RolePassword.h"
#include "secrets/ServerNameSecrets.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Args = std::vector<std::string>;

long long wholeNumber(const std::string& option, const std::string& text) {
    size_t used = 0;
    long long v = 0;
    try {
        v = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty()) throw std::runtime_error(option + " needs a whole number, not '" + text + "'");
    return v;
}

int create(const Args& args) {
    if (args.empty()) throw std::runtime_error("create needs a FILE");
    suitedb::DemoOptions options;
    std::string file;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
            return args[++i];
        };
        if (a == "--boxes") {
            options.boxes = wholeNumber(a, value());
            if (options.boxes < 1) throw std::runtime_error("--boxes must be at least 1");
        } else if (a == "--shipped-history") {
            options.shippedHistory = wholeNumber(a, value());
            if (options.shippedHistory < 0) throw std::runtime_error("--shipped-history must not be negative");
        } else if (a == "--seed") {
            const long long seed = wholeNumber(a, value());
            if (seed < 0) throw std::runtime_error("--seed must not be negative");
            options.seed = static_cast<std::uint64_t>(seed);
        } else if (a == "--today") {
            const std::string& text = value();
            const auto day = suitedb::parseDayNumber(text);
            if (!day) throw std::runtime_error("--today needs a date DD/MM/YYYY or YYYY-MM-DD, not '" + text + "'");
            options.today = *day;
        } else if (a == "--force") {
            options.replace = true;
        } else if (!a.empty() && a[0] == '-') {
            throw std::runtime_error("unknown option " + a);
        } else if (file.empty()) {
            file = a;
        } else {
            throw std::runtime_error("create takes one FILE");
        }
    }
    if (file.empty()) throw std::runtime_error("create needs a FILE");
    if (options.today == 0) {
        // The plant's "today" is the day of creation, so stock ages read as they would in a plant;
        // --today pins it for files that must come out identical on any day.
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        options.today = suitedb::dayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
    const auto password = suitedb::rolePasswordSetting(suitedb::executableDir());
    if (!password)
        throw std::runtime_error("the ZEPRA_USER role password is not configured: set ZEPRA_ROLE_PASSWORD or put "
                                 "role_password= in suitedb.conf beside this program");
    const auto start = std::chrono::steady_clock::now();
    suitedb::createDemoDatabase(file, options, *password);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("created %s: %lld boxes, seed %llu, %.2f s\n", zdb::secrets::shownServerName(QString::fromStdString(file)).toStdString().c_str(), options.boxes,
                static_cast<unsigned long long>(options.seed), seconds);
    return 0;
}

// Runs one statement of the suite's SQL through the engine, as the demo user with the application role,
// and prints its rows as CSV (or the number of rows a statement changed nothing about: "ok").
int query(const Args& args) {
    if (args.size() != 2) throw std::runtime_error("query takes FILE and SQL");
    const auto password = suitedb::rolePasswordSetting(suitedb::executableDir());
    if (!password) throw std::runtime_error("the ZEPRA_USER role password is not configured");
    zdb::Database db(QStringLiteral("Data_Base"));
    db.params().setValue(QStringLiteral("SERVER NAME"), QString::fromStdString(args[0]));
    // a server's login from the environment, as the host reads it: never from the command line
    const QString user = qEnvironmentVariable("EST026_USER_NAME", QStringLiteral("ZEPRA_DEMO"));
    db.params().setValue(QStringLiteral("USER NAME"), user);
    db.params().setValue(QStringLiteral("PASSWORD"), qEnvironmentVariable("EST026_PASSWORD"));
    db.afterConnect = [&](zdb::Database&) {
        zdb::Query q;
        q.setSql({zdb::secrets::setRoleStatement(QStringLiteral("ZEPRA_USER"), QString::fromStdString(*password))});
        q.execSql();
        q.setSql({QStringLiteral("BEGIN ZEPRA.SET_NLS_PARAMETERS; END;")});
        q.execSql();
        q.setSql({QStringLiteral("BEGIN ZEPRA.PKG_ZEPRA.SET_EMPRESA(1); END;")});
        q.execSql();
    };
    try {
        zdb::Query q;
        q.setText(QString::fromStdString(args[1]));
        if (q.params().count() > 0) throw std::runtime_error("the statement has parameters; write the values in it");
        const QString head = q.text().trimmed().left(6).toUpper();
        QTextStream out(stdout);
        if (head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("WITH"))) {
            q.open();
            zdb::writeCsv(q, out);
        } else {
            q.execSql();
            out << "ok\n";
        }
    } catch (const zdb::DbError& e) {
        throw std::runtime_error(e.message().toStdString());
    }
    return 0;
}

struct Subcommand {
    std::string_view name;
    std::string_view usage;
    int (*run)(const Args&);
};

// Add a subcommand here: name, usage line, handler.
const Subcommand kSubcommands[] = {
    {"create", "create FILE|URI [--boxes N] [--shipped-history N] [--seed S] [--today DD/MM/YYYY] [--force]", create},
    {"query", "query FILE|URI|odbc:... SQL   (rows as CSV: names, C-locale numbers, ISO dates)", query},
};

// Prints the usage to `out`: stdout when asked for, stderr after a wrong command line.
int usage(std::FILE* out = stderr) {
    std::fprintf(out, "usage:\n");
    for (const Subcommand& c : kSubcommands)
        std::fprintf(out, "  suitedb %.*s\n", static_cast<int>(c.usage.size()), c.usage.data());
    std::fprintf(out, "  suitedb --help\n");
    return out == stderr ? 2 : 0;
}

} // namespace

int main(int argc, char** argv) {
    zdb::secrets::keepOutOfCoreDumps();
    if (argc < 2) return usage();
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") return usage(stdout);
    for (const Subcommand& c : kSubcommands) {
        if (c.name != name) continue;
        try {
            return c.run(Args(argv + 2, argv + argc));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "suitedb %s: %s\n", argv[1], e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "suitedb: unknown command '%s'\n", argv[1]);
    return usage();
}
