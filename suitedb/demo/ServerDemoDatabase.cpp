#include "suitedb/demo/ServerDemoDatabase.h"

#include "suitedb/demo/DemoRows.h"
#include "suitedb/postgres/PgSchema.h"
#include "libpq/PgLink.h"
#include "postgres/EngineObjects.h"
#include "secrets/RolePassword.h"
#include "common/DayNumber.h"

#include <charconv>
#include <cmath>
#include <map>
#include <regex>
#include <stdexcept>

namespace suitedb {
namespace {

// "zepra_ven__linha" is ZEPRA_VEN.LINHA; the engine's own tables ("zdb_roles") sit in schema zdb.
std::string serverTable(const std::string& stored) {
    if (stored.rfind("zdb_", 0) == 0) return "zdb." + stored.substr(4);
    const auto at = stored.find("__");
    return at == std::string::npos ? stored : stored.substr(0, at) + "." + stored.substr(at + 2);
}

void appendNumber(std::string& out, auto v) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, end);
}

void appendTwo(std::string& out, long long v) {
    out += static_cast<char>('0' + v / 10);
    out += static_cast<char>('0' + v % 10);
}

// A day number as timestamp text, to the second (the server's DATE keeps no fraction).
void appendDay(std::string& out, double day) {
    const zcommon::DayAndTicks at = zcommon::splitDayNumber(day, zcommon::kSecondsPerDay);
    const zcommon::CivilDate date = zcommon::civilFromDay(at.day);
    const long long y = date.year, m = date.month, d = date.day, rest = at.ticks;
    appendNumber(out, y);
    out += '-';
    appendTwo(out, m);
    out += '-';
    appendTwo(out, d);
    out += ' ';
    appendTwo(out, rest / 3600);
    out += ':';
    appendTwo(out, rest / 60 % 60);
    out += ':';
    appendTwo(out, rest % 60);
}

// Text in COPY's text format: backslash, tab and line breaks escaped.
void appendText(std::string& out, const std::string& s) {
    for (char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
}

void appendValue(std::string& out, const Value& v) {
    if (std::holds_alternative<Null>(v)) out += "\\N";
    else if (auto* n = std::get_if<long long>(&v)) appendNumber(out, *n);
    else if (auto* d = std::get_if<double>(&v)) appendNumber(out, *d); // shortest text that reads back the same
    else if (auto* day = std::get_if<Day>(&v)) appendDay(out, day->value);
    else if (auto* s = std::get_if<std::string>(&v)) appendText(out, *s);
    else {
        static const char hex[] = "0123456789abcdef";
        out += "\\\\x";
        for (unsigned char c : std::get<Blob>(v).bytes) {
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
}

// Rows gathered per table and sent with COPY whenever a table's buffer grows large, and at the end.
class CopySink : public RowSink {
public:
    explicit CopySink(zdb::libpq::PgLink& c) : c_(c) {}

    std::unique_ptr<TableWriter> table(const std::string& name, const std::vector<std::string>& columns) override {
        std::string copy = "COPY " + serverTable(name) + " (";
        for (size_t i = 0; i < columns.size(); ++i) copy += (i ? ", " : "") + columns[i];
        // The tables were created in this transaction: FREEZE writes the rows already visible to everyone, so an
        // index-only scan of the stock needs no trip to the table until the boxes change.
        copy += ") FROM STDIN (FREEZE)";
        auto& buffer = buffers_[copy];
        return std::make_unique<Writer>(*this, copy, buffer);
    }

    void finish() {
        for (auto& [copy, buffer] : buffers_) flush(copy, buffer);
    }

private:
    class Writer : public TableWriter {
    public:
        Writer(CopySink& sink, std::string copy, std::string& buffer)
            : sink_(sink), copy_(std::move(copy)), buffer_(buffer) {}
        void row(const std::vector<Value>& values) override {
            for (size_t i = 0; i < values.size(); ++i) {
                if (i) buffer_ += '\t';
                appendValue(buffer_, values[i]);
            }
            buffer_ += '\n';
            if (buffer_.size() >= kFlushBytes) sink_.flush(copy_, buffer_);
        }

    private:
        CopySink& sink_;
        std::string copy_;
        std::string& buffer_;
    };

    static constexpr size_t kFlushBytes = 8 << 20;

    void flush(const std::string& copy, std::string& buffer) {
        if (buffer.empty()) return;
        c_.copyIn(copy, buffer);
        buffer.clear();
    }

    zdb::libpq::PgLink& c_;
    std::map<std::string, std::string> buffers_;
};

} // namespace

bool isServerTarget(const std::string& target) {
    if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0) return true;
    static const std::regex keywords(R"(^\s*(host|hostaddr|port|dbname|user|service)\s*=)");
    return std::regex_search(target, keywords);
}

void createServerDemoDatabase(const std::string& target, const DemoOptions& options, const std::string& rolePassword) {
    if (options.boxes < 1) throw std::runtime_error("the number of boxes must be at least 1");
    if (rolePassword.empty()) throw std::runtime_error("the role password setting is empty");
    if (const QString refusal = zdb::secrets::rolePasswordRefusal(rolePassword); !refusal.isEmpty())
        throw std::runtime_error("the role password setting is invalid: " + refusal.toStdString());
    zdb::libpq::PgLink c(target);
    c.exec("SET client_min_messages = warning");
    const bool present =
        c.query("SELECT to_regnamespace('zepra') IS NOT NULL OR to_regclass('zdb.roles') IS NOT NULL")[0][0] ==
        "t";
    if (present && !options.replace)
        throw std::runtime_error("the database already holds the suite database; use --force to replace it");
    c.exec("BEGIN");
    if (present) c.exec(pg::dropSql());
    if (c.query("SELECT 1 FROM pg_roles WHERE rolname = 'zepra_user'").empty()) {
        try {
            c.exec("CREATE ROLE zepra_user NOLOGIN");
        } catch (const zdb::libpq::PgError& e) {
            throw std::runtime_error(std::string("the role zepra_user does not exist and cannot be created here (") +
                                     e.what() + "); create it as the README's server section shows");
        }
    }
    // the engine's helpers first: the suite's views and routines call them
    c.exec(zdb::postgres::engineObjectsSql().c_str());
    c.exec(pg::tablesSql());
    c.exec(pg::routinesSql());
    c.exec(pg::grantsSql());
    CopySink sink(c);
    writeDemoRows(sink, options, rolePassword);
    sink.finish();
    c.exec(pg::indexesSql());
    // Statistics let the planner choose scans or index lookups on the real sizes.
    c.exec("ANALYZE");
    c.exec("COMMIT");
}

} // namespace suitedb
