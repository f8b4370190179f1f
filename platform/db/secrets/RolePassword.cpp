/*
 * Checks a role password and builds the statement that carries it. An empty result from either
 * check means acceptance; the byte version decodes and then relies on the text version, and the
 * statement builder throws on a refusal before the password gets between the quotes.
 */
#include "secrets/RolePassword.h"

#include "DbError.h"

namespace zdb::secrets {

QString rolePasswordRule() {
    return QStringLiteral("the role password must not be empty, may hold any letter, digit, blank or punctuation "
                          "except the double quote (\"), holds no control character (line break, tab) and "
                          "neither begins nor ends with a blank");
}

QString rolePasswordRefusal(const QString& password) {
    // The test for emptiness comes first because front() and back() must not be called on an empty
    // string.
    bool broken = password.isEmpty() || password.front().isSpace() || password.back().isSpace();
    for (const QChar c : password)
        broken = broken || c == u'"' || c.category() == QChar::Other_Control;
    return broken ? rolePasswordRule() : QString();
}

QString rolePasswordRefusal(const std::string& password) {
    const QString text = QString::fromUtf8(password.data(), static_cast<qsizetype>(password.size()));
    // bytes that are not UTF-8 would be hashed as written by one program and as re-encoded by another
    if (text.toUtf8() != QByteArray::fromStdString(password))
        return QStringLiteral("the role password must be UTF-8 text; ") + rolePasswordRule();
    return rolePasswordRefusal(text);
}

QString setRoleStatement(const QString& role, const QString& password) {
    const QString refusal = rolePasswordRefusal(password);
    if (!refusal.isEmpty())
        throw DbError(QStringLiteral("ORA-01979: missing or invalid password for role '%1': %2").arg(role, refusal));
    // One arg() call fills both places in a single pass, so a "%1" or "%2" inside the password
    // stays as written.
    return QStringLiteral("SET ROLE %1 IDENTIFIED BY \"%2\"").arg(role, password);
}

} // namespace zdb::secrets
