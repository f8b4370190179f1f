/*
 * Builds the statements a session runs around the suite's own SQL and turns server answers, errors
 * and bound texts into the forms each side reads. The functions keep no session state; the caller
 * runs the statements and passes results back. Connecting uses settingsSql(), then
 * sessionStartSql() once hasSessionStartSql() has said yes. Taking a role goes from roleAnswer()
 * through the server's zdb.set_role to setRoleSql(), which needs the role name the server
 * returned. Failures surface as DbError with an Oracle-style text.
 */
#include "pgsession/PgSession.h"

#include "DbError.h"
#include "secrets/RoleVerifier.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <cctype>

namespace zdb::pgsession {

// The false given to set_config makes each value last for the session; true would undo it at the
// end of the transaction. MARK goes into the text unquoted, so it has to be a placeholder, not the
// zone itself.
QByteArray settingsSql(const char* mark) {
    return QByteArray("SELECT set_config('standard_conforming_strings', 'on', false), set_config('TimeZone', ") +
           mark +
           ", false), set_config('DateStyle', 'ISO, YMD', false), set_config('extra_float_digits', '3', false), "
           "upper(session_user::text)";
}

QByteArray localTimeZone() {
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    return zone.isEmpty() ? QByteArray("UTC") : zone;
}

const char* hasSessionStartSql() {
    // to_regprocedure gives NULL for a function that does not exist, where calling the function
    // outright would raise an error.
    return "SELECT to_regprocedure('zdb.session_start()') IS NOT NULL";
}

const char* sessionStartSql() {
    return "SELECT oracle_name, local_name FROM zdb.session_start()";
}

const char* nlsSql() {
    // The second argument, true, makes current_setting give NULL instead of an error when the
    // session never set the name.
    return "SELECT current_setting('zdb.nls_numeric_characters', true), "
           "current_setting('zdb.nls_date_format', true)";
}

QByteArray columnCategoriesSql(const char* mark) {
    // System columns have negative numbers and dropped columns keep a row in pg_attribute, so both
    // are filtered out. A name to_regclass cannot find becomes NULL, which matches nothing: the
    // result is no rows, not an error.
    return QByteArray(
               "SELECT a.attname, t.typcategory FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
               "WHERE a.attrelid = to_regclass(") +
           mark + ") AND a.attnum > 0 AND NOT a.attisdropped";
}

QByteArray setRoleSql(const QByteArray& named) {
    if (named.isEmpty())
        throw DbError(QStringLiteral("ORA-01979: missing or invalid password for role (the server's zdb.set_role "
                                     "named no role to set)"));
    // A double quote inside the name is doubled so that it cannot end the identifier: a"b becomes
    // "a""b". Quoting also keeps the server from folding the name to lower case.
    QByteArray quoted = named;
    quoted.replace('"', "\"\"");
    return "SET ROLE \"" + quoted + '"';
}

std::string roleAnswer(const std::string& challenge, const std::string& parameters, const std::string& password) {
    const QByteArray key = secrets::roleKey(QByteArray::fromStdString(password), QString::fromStdString(parameters));
    if (key.isEmpty())
        throw DbError(QStringLiteral("ORA-01031: insufficient privileges (the server's zdb.role_parameters() gave "
                                     "parameters this program cannot read)"));
    // The challenge comes first and the key's raw bytes follow with no separator; only the final
    // digest is turned into hex. The server has to join them in the same order to reach the same
    // answer.
    return QCryptographicHash::hash(QByteArray::fromStdString(challenge) + key, QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Asks in a fixed order: whether the server knows challenges, then the challenge, then the role's
// parameters. The password is used only in the last step, after every check has passed, and VALUE
// is never handed it.
std::string roleAnswer(const std::function<std::string(const char* sql)>& value, const std::string& role,
                       const std::string& password) {
    const std::string has = value("SELECT to_regprocedure('zdb.role_challenge()') IS NOT NULL");
    // psqlODBC spells a boolean 1
    if (has != "t" && has != "1")
        throw DbError(QStringLiteral("ORA-01031: insufficient privileges (the server is not a suite server of this "
                                     "version: it has no zdb.role_challenge(), so no role password is sent)"));
    // A role name is letters, digits, '_', '$' and '#' (the statement was refused otherwise): a literal as it is.
    for (char c : role)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'))
            throw DbError(QStringLiteral("ORA-01919: role does not exist"));
    // The challenge first: the server refuses it to whoever may not take the role.
    const std::string challenge = value("SELECT zdb.role_challenge()");
    if (challenge.empty())
        throw DbError(QStringLiteral("ORA-01031: insufficient privileges (the server's zdb.role_challenge() gave "
                                     "no challenge)"));
    // A server made before salted verifiers has no parameters to give: its bare digest is the key.
    const std::string salted = value("SELECT to_regprocedure('zdb.role_parameters(text)') IS NOT NULL");
    // The role can stand between single quotes as it is because the loop above let no quote
    // through. An empty parameter text is passed on for a server without the function.
    const std::string parameters = salted == "t" || salted == "1"
                                       ? value(("SELECT zdb.role_parameters('" + role + "')").c_str())
                                       : std::string();
    return roleAnswer(challenge, parameters, password);
}

QString oracleColumnName(const QString& name) {
    // A name equal to its own lower case counts as folded: "id" becomes "ID", while "Total"
    // differs from "total" and is kept.
    return name == name.toLower() ? name.toUpper() : name;
}

// The order of the tests matters. A text that already starts with "ORA-" wins over any state, and
// the lost-session texts are tried before the object and syntax states. A state matched by none of
// the tests ends as ORA-20000 with the server's text.
QString statementMessage(const QString& state, const QString& text) {
    if (text.startsWith(QLatin1String("ORA-"))) return text;
    if (state == QLatin1String("22P02") || state == QLatin1String("22018"))
        return QStringLiteral("ORA-01722: invalid number");
    if (state == QLatin1String("22012")) return QStringLiteral("ORA-01476: divisor is equal to zero");
    if (state == QLatin1String("23505"))
        return QStringLiteral("ORA-00001: unique constraint violated (%1)").arg(text);
    if (state == QLatin1String("23502"))
        return QStringLiteral("ORA-01400: cannot insert NULL (%1)").arg(text);
    if (connectionLost(state)) return QStringLiteral("ORA-03113: end-of-file on communication channel");
    // psqlODBC reports a session the server ended under a general state, with libpq's or the server's text
    for (const char* lost : {"terminating connection", "server closed the connection", "no connection to the server",
                             "could not send data to server", "could not receive data from server"})
        if (text.contains(QLatin1String(lost), Qt::CaseInsensitive))
            return QStringLiteral("ORA-03113: end-of-file on communication channel");
    // PostgreSQL's own text stays inside: the suite's message routine names the missing object from it
    if (state == QLatin1String("42P01"))
        return QStringLiteral("ORA-00942: table or view does not exist (%1)").arg(text);
    if (state == QLatin1String("42883") || state == QLatin1String("42703"))
        return QStringLiteral("ORA-00904: invalid identifier (%1)").arg(text);
    if (state == QLatin1String("42601"))
        return QStringLiteral("ORA-00900: invalid SQL statement (%1)").arg(text);
    if (state == QLatin1String("42501"))
        return QStringLiteral("ORA-01031: insufficient privileges (%1)").arg(text);
    return QStringLiteral("ORA-20000: %1").arg(text);
}

bool connectionLost(const QString& state) {
    // Class 08 is matched by its prefix, but the 57P states one by one: class 57 also holds 57014,
    // a cancelled query, after which the session is still usable.
    return state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
           state == QLatin1String("57P02") || state == QLatin1String("57P03");
}

QString connectMessage(const QString& text) {
    // Only the message text is at hand here, so the cases are told apart by its wording. Both
    // names are followed by "does not exist", hence the extra test for the word before the quoted
    // name; whatever matches nothing is reported as no listener.
    if (text.contains(QLatin1String("password authentication failed")) ||
        text.contains(QLatin1String("no password supplied")) ||
        (text.contains(QLatin1String("role \"")) && text.contains(QLatin1String("does not exist"))))
        return QStringLiteral("ORA-01017: invalid username/password; logon denied (%1)").arg(text);
    if (text.contains(QLatin1String("database \"")) && text.contains(QLatin1String("does not exist")))
        return QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)")
            .arg(text);
    return QStringLiteral("ORA-12541: TNS:no listener (%1)").arg(text);
}

QByteArray nlsNumberText(const QString& s, char decimal) {
    QString t = s.trimmed();
    if (decimal != '.') {
        // With ',' as the decimal character "1,5" becomes "1.5", but "1.5" is refused here; after
        // the replacement the two could no longer be told apart.
        if (t.contains(u'.')) throw DbError(QStringLiteral("ORA-01722: invalid number"));
        t.replace(QChar::fromLatin1(decimal), u'.');
    }
    // Group separators are not accepted: "1,234,5" read with ',' becomes "1.234.5" and fails the
    // match. An empty text fails too, since at least one digit is required.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(t).hasMatch()) throw DbError(QStringLiteral("ORA-01722: invalid number"));
    return t.toUtf8();
}

QByteArray nlsDateText(const QString& s, bool slashDates) {
    const QStringList parts = s.trimmed().split(u' ', Qt::SkipEmptyParts);
    // A default QDate is invalid, so an empty text or a date without exactly three parts needs no
    // branch of its own: the check at the end refuses it. The time starts at midnight for a text
    // holding only a date.
    QDate d;
    QTime time(0, 0);
    if (!parts.isEmpty()) {
        if (slashDates) {
            d = QDate::fromString(parts[0], QStringLiteral("d/M/yyyy"));
        } else {
            static const QStringList months{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
            const QStringList dm = parts[0].split(u'-');
            if (dm.size() == 3) {
                int y = dm[2].toInt();
                // Years of one or two digits fall between 1950 and 2049: 49 gives 2049 and 50
                // gives 1950. Longer years are taken as written.
                if (dm[2].size() <= 2) y += y < 50 ? 2000 : 1900;
                // An unknown month gives index -1 and so month 0, and a day that is no number
                // gives day 0; QDate holds either as invalid. JUN is index 5, hence month 6.
                d = QDate(y, static_cast<int>(months.indexOf(dm[1].toUpper())) + 1, dm[0].toInt());
            }
        }
        if (parts.size() > 1) time = QTime::fromString(parts[1], QStringLiteral("H:m:s"));
    }
    if (!d.isValid() || !time.isValid() || parts.size() > 2)
        throw DbError(QStringLiteral("ORA-01861: literal does not match format string"));
    return timestampText(QDateTime(d, time));
}

QByteArray timestampText(const QDateTime& d) {
    // Seconds are the finest unit written: 08:05:09.250 goes out as 08:05:09.
    return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
}

} // namespace zdb::pgsession
