/*
 * Decides which server names belong to the PostgreSQL backend: two URI schemes, and keyword
 * strings recognised by a test on their first word. Registration passes the same shared backend
 * for each of these spellings.
 */
#include "postgres/PostgresServerNames.h"

#include <QRegularExpression>
#include <QStringList>

namespace zdb::postgres {

bool isKeywordString(const QString& name) {
    // The first word must be lower case, with only blanks before it: " host = /run/pg" yields
    // "host", while "/data/host=a" fails at the slash. What follows the '=' is not examined.
    static const QRegularExpression re(QStringLiteral("^\\s*([a-z_]+)\\s*="));
    const auto m = re.match(name);
    if (!m.hasMatch()) return false;
    static const QStringList keywords{QStringLiteral("host"),
                                      QStringLiteral("hostaddr"),
                                      QStringLiteral("port"),
                                      QStringLiteral("dbname"),
                                      QStringLiteral("user"),
                                      QStringLiteral("password"),
                                      QStringLiteral("passfile"),
                                      QStringLiteral("service"),
                                      QStringLiteral("connect_timeout"),
                                      QStringLiteral("sslmode"),
                                      QStringLiteral("application_name"),
                                      QStringLiteral("options"),
                                      QStringLiteral("target_session_attrs")};
    return keywords.contains(m.captured(1));
}

void registerServerNames(BackendRegistry& registry, std::shared_ptr<Backend> backend) {
    registry.addScheme(QStringLiteral("postgresql"), backend);
    registry.addScheme(QStringLiteral("postgres"), backend);
    // The earlier calls copy the pointer, so the move has to stay in the last one.
    registry.addForm(&isKeywordString, std::move(backend));
}

} // namespace zdb::postgres
