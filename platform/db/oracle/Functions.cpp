/*
 * Gives SQLite a set of scalar functions that follow Oracle's rules for numbers, dates, text and
 * NULL. registerFunctions ties each name and argument count to a callback wrapped in guarded, and
 * passes the session state as user data, so separators and the default date format are read at
 * call time. Callbacks read arguments mainly through numberOf and textValue, where an empty
 * optional means NULL, and answer through resultNumber or resultText. Failed conversions travel as
 * exceptions up to guarded, which makes them SQL errors.
 */
#include "oracle/Functions.h"

#include "sqlite/SessionState.h"
#include "oracle/Format.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace zdb::oracle {

using namespace detail;

namespace {

// The user data is the pointer registerFunctions was given. It may be null, so callers test it
// before they read a setting.
const sqlite::SessionState* session(sqlite3_context* ctx) {
    return static_cast<const sqlite::SessionState*>(sqlite3_user_data(ctx));
}

char decimalOf(sqlite3_context* ctx) {
    const auto* s = session(ctx);
    return s ? s->decimalSeparator : '.';
}

char groupOf(sqlite3_context* ctx) {
    const auto* s = session(ctx);
    return s ? s->groupSeparator : ',';
}

// sqlite3_value_text has to run before sqlite3_value_bytes: it may convert the value to UTF-8, and
// the length must be that of the converted form. The view points into SQLite's own buffer, so it
// must not outlive the call. NULL gives an empty view.
std::string_view textOf(sqlite3_value* v) {
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? std::string_view(p, std::size_t(sqlite3_value_bytes(v))) : std::string_view();
}

// A number where Oracle needs one: numbers pass, text converts with the session's decimal separator.
std::optional<double> numberOf(sqlite3_context* ctx, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    // Text and blobs end here. With ',' as the decimal separator "1,5" becomes 1.5; text that is
    // no number throws instead of passing for NULL, so an empty result means NULL and nothing
    // else.
    default: {
        auto n = parseNumber(textOf(v), decimalOf(ctx));
        if (!n) throw OracleError(kInvalidNumber);
        return n;
    }
    }
}

// Oracle's text of a value (numbers as TO_CHAR gives them); nullopt for NULL.
std::optional<std::string> textValue(sqlite3_context* ctx, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return std::nullopt;
    // Integers don't go through double, which would lose digits above 2^53: 9007199254740993 keeps
    // its last 3.
    case SQLITE_INTEGER: return std::to_string(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return numberToText(sqlite3_value_double(v), decimalOf(ctx));
    default: return std::string(textOf(v));
    }
}

void resultNumber(sqlite3_context* ctx, double d) {
    // Must come before the cast below, which is undefined for NaN and infinity. SQLite would also
    // store a NaN as NULL and so hide the failure.
    if (std::isnan(d) || std::isinf(d)) {
        sqlite3_result_error(ctx, "ORA-01426: numeric overflow", -1);
        return;
    }
    // Whole values go back as integers, so 6 / 2 gives 3 and not 3.0. The bound lies just under
    // 2^53 (about 9.007e15), where a double still holds every integer exactly.
    if (d == std::floor(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, (sqlite3_int64)d);
    else
        sqlite3_result_double(ctx, d);
}

// Oracle has no empty string: an empty result is NULL.
void resultText(sqlite3_context* ctx, const std::optional<std::string>& s) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which it needs because the callbacks' strings
    // are destroyed when they return.
    if (!s || s->empty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, s->data(), int(s->size()), SQLITE_TRANSIENT);
}

// An exception must not unwind through SQLite's C frames, so it stops here. F is a template
// argument, not a parameter, which leaves each instance with the plain signature SQLite expects.
// SQLite copies the message, so it may die with the exception.
template <void (*F)(sqlite3_context*, int, sqlite3_value**)>
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        F(ctx, argc, argv);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void toNumber(sqlite3_context* ctx, int, sqlite3_value** a) {
    // An integer is returned untouched, as a trip through double would round large ones.
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(a[0]));
        return;
    }
    auto n = numberOf(ctx, a[0]);
    if (!n)
        sqlite3_result_null(ctx);
    else
        resultNumber(ctx, *n);
}

void toChar(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (argc == 1) {
        if (sqlite3_value_type(a[0]) == SQLITE_TEXT || sqlite3_value_type(a[0]) == SQLITE_BLOB)
            return resultText(ctx, std::string(textOf(a[0])));
        return resultText(ctx, textValue(ctx, a[0]));
    }
    if (sqlite3_value_type(a[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    // n holds a value here, since numberOf is empty only for NULL and that case has returned
    // above. Text is converted first, so '12' with a format is laid out as the number 12.
    const auto n = numberOf(ctx, a[0]);
    resultText(ctx, formatNumber(*n, textOf(a[1]), decimalOf(ctx), groupOf(ctx)));
}

void dateToChar(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    if (sqlite3_value_type(a[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    std::string fmt;
    // A format that is left out means the session's date format, while a format given as NULL
    // makes the result NULL.
    if (argc > 1) {
        if (sqlite3_value_type(a[1]) == SQLITE_NULL) return sqlite3_result_null(ctx);
        fmt = std::string(textOf(a[1]));
    } else {
        const auto* s = session(ctx);
        fmt = s ? s->dateFormat : "DD-MON-RR";
    }
    const auto n = numberOf(ctx, a[0]);
    resultText(ctx, formatDate(*n, fmt));
}

void truncNumber(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    if (argc == 1 && sqlite3_value_type(a[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(a[0]));
        return;
    }
    const auto n = numberOf(ctx, a[0]);
    if (!n) return sqlite3_result_null(ctx);
    int digits = 0;
    if (argc > 1) {
        const auto d = numberOf(ctx, a[1]);
        if (!d) return sqlite3_result_null(ctx);
        // A fractional digit count loses its fraction: 2.9 counts as 2.
        digits = int(std::trunc(*d));
    }
    // Negative digits work left of the decimal point: 1234 with -2 has scale 0.01, so 12.34 is cut
    // to 12 and scaled back to 1200. The cut goes towards zero for both signs, so -1.7 becomes -1.
    const double scale = std::pow(10.0, digits);
    resultNumber(ctx, std::trunc(*n * scale) / scale);
}

void roundNumber(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    const auto n = numberOf(ctx, a[0]);
    if (!n) return sqlite3_result_null(ctx);
    int digits = 0;
    if (argc > 1) {
        const auto d = numberOf(ctx, a[1]);
        if (!d) return sqlite3_result_null(ctx);
        digits = int(std::trunc(*d));
    }
    // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3. With -2 digits, 1250
    // becomes 12.5, then 13, then 1300.
    const double scale = std::pow(10.0, digits);
    resultNumber(ctx, std::round(*n * scale) / scale);
}

// Day numbers count from 1899-12-30, so the day of a date is its floor.
void truncDate(sqlite3_context* ctx, int, sqlite3_value** a) {
    const auto n = numberOf(ctx, a[0]);
    if (!n) return sqlite3_result_null(ctx);
    // Floor and not trunc, because days before the epoch are negative: -1.25 is 18:00 on day -2,
    // and trunc would give day -1.
    resultNumber(ctx, std::floor(*n));
}

void divide(sqlite3_context* ctx, int, sqlite3_value** a) {
    const auto x = numberOf(ctx, a[0]);
    const auto y = numberOf(ctx, a[1]);
    // The NULL test comes before the zero test, so NULL / 0 is NULL and no error. Both operands
    // are already converted, so invalid text raises its error even beside a NULL.
    if (!x || !y) return sqlite3_result_null(ctx);
    if (*y == 0) throw OracleError(kDivisorZero);
    resultNumber(ctx, *x / *y);
}

void concat(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    std::string out;
    // NULL arguments add nothing: 'a' with NULL gives 'a'. The result is NULL when no argument had
    // a value.
    bool any = false;
    for (int i = 0; i < argc; ++i) {
        if (auto t = textValue(ctx, a[i])) {
            out += *t;
            any = true;
        }
    }
    if (!any) return sqlite3_result_null(ctx);
    resultText(ctx, out);
}

void substr(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    const auto s = textValue(ctx, a[0]);
    const auto start = numberOf(ctx, a[1]);
    if (!s || !start) return sqlite3_result_null(ctx);
    // Stays empty when no length argument was passed, which substrText tells apart from a number.
    // A length passed as NULL makes the whole result NULL.
    std::optional<double> len;
    if (argc > 2) {
        len = numberOf(ctx, a[2]);
        if (!len) return sqlite3_result_null(ctx);
    }
    resultText(ctx, substrText(*s, *start, len));
}

void upperFn(sqlite3_context* ctx, int, sqlite3_value** a) {
    const auto s = textValue(ctx, a[0]);
    if (!s) return sqlite3_result_null(ctx);
    resultText(ctx, upperText(*s));
}

void lowerFn(sqlite3_context* ctx, int, sqlite3_value** a) {
    const auto s = textValue(ctx, a[0]);
    if (!s) return sqlite3_result_null(ctx);
    resultText(ctx, lowerText(*s));
}

void replaceFn(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    const auto s = textValue(ctx, a[0]);
    if (!s) return sqlite3_result_null(ctx);
    const auto from = textValue(ctx, a[1]);
    // An empty search text would match at every position without moving pos forward, and the loop
    // below would not end.
    if (!from || from->empty()) return resultText(ctx, s);
    const std::string to = argc > 2 ? textValue(ctx, a[2]).value_or("") : "";
    std::string out;
    std::size_t pos = 0;
    // The search goes on behind the match in the source, so inserted text is not searched again:
    // 'aaa' with 'aa' replaced by 'b' gives 'ba'. A missing or NULL replacement deletes the
    // matches.
    for (;;) {
        const std::size_t f = s->find(*from, pos);
        if (f == std::string::npos) break;
        out += s->substr(pos, f - pos) + to;
        pos = f + from->size();
    }
    out += s->substr(pos);
    resultText(ctx, out);
}

template <bool Left, bool Right>
void trimFn(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    const auto s = textValue(ctx, a[0]);
    if (!s) return sqlite3_result_null(ctx);
    std::string set = " ";
    if (argc > 1) {
        const auto t = textValue(ctx, a[1]);
        if (!t) return sqlite3_result_null(ctx);
        set = *t;
    }
    // The kept range is [b, e). The set is a list of characters in no order, not a prefix:
    // 'xyxabc' with 'yx' trimmed on the left leaves 'abc'. When everything is trimmed b meets e,
    // and resultText turns the empty rest into NULL.
    std::size_t b = 0, e = s->size();
    if (Left)
        while (b < e && set.find((*s)[b]) != std::string::npos) ++b;
    if (Right)
        while (e > b && set.find((*s)[e - 1]) != std::string::npos) --e;
    resultText(ctx, s->substr(b, e - b));
}

// One row per name and argument count, as SQLite picks the overload by count; -1 accepts any
// number.
struct Def {
    const char* name;
    int argc;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
};

} // namespace

void registerFunctions(sqlite3* db, const sqlite::SessionState* state) {
    static const Def defs[] = {
        {"zdb_to_number", 1, guarded<toNumber>},
        {"zdb_to_char", 1, guarded<toChar>},
        {"zdb_to_char", 2, guarded<toChar>},
        {"zdb_date_to_char", 1, guarded<dateToChar>},
        {"zdb_date_to_char", 2, guarded<dateToChar>},
        {"zdb_trunc", 1, guarded<truncNumber>},
        {"zdb_trunc", 2, guarded<truncNumber>},
        {"zdb_round", 1, guarded<roundNumber>},
        {"zdb_round", 2, guarded<roundNumber>},
        {"zdb_trunc_date", 1, guarded<truncDate>},
        {"zdb_div", 2, guarded<divide>},
        {"zdb_concat", -1, guarded<concat>},
        {"zdb_substr", 2, guarded<substr>},
        {"zdb_substr", 3, guarded<substr>},
        {"zdb_upper", 1, guarded<upperFn>},
        {"zdb_lower", 1, guarded<lowerFn>},
        {"zdb_replace", 2, guarded<replaceFn>},
        {"zdb_replace", 3, guarded<replaceFn>},
        {"zdb_trim", 1, guarded<trimFn<true, true>>},
        {"zdb_ltrim", 1, guarded<trimFn<true, false>>},
        {"zdb_ltrim", 2, guarded<trimFn<true, false>>},
        {"zdb_rtrim", 1, guarded<trimFn<false, true>>},
        {"zdb_rtrim", 2, guarded<trimFn<false, true>>},
    };
    // Deterministic within a statement (the NLS settings do not change while one runs), which lets SQLite
    // evaluate a call on bound parameters once per statement instead of once per row.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // The const_cast only serves SQLite's void* parameter; session() restores the const. No
    // destructor is passed, so the state stays the caller's.
    for (const Def& d : defs) {
        if (sqlite3_create_function_v2(db, d.name, d.argc, flags, const_cast<sqlite::SessionState*>(state), d.fn,
                                       nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot register SQL function ") + d.name);
    }
    // By default SQLite's LIKE ignores the case of ASCII letters.
    if (sqlite3_exec(db, "PRAGMA case_sensitive_like=ON", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot make LIKE case-sensitive");
    // With these options on, SQLite reads an unknown "NAME" as the text 'NAME' instead of
    // reporting a missing column. Queries and schema statements have separate switches.
    int off = -1;
    if (sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, &off) != SQLITE_OK ||
        sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, &off) != SQLITE_OK)
        throw std::runtime_error("cannot turn off double-quoted string literals");
}

} // namespace zdb::oracle
