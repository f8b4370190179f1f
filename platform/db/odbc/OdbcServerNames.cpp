/*
 * Gives the registry one shared backend for the three ODBC schemes, and for a pattern that takes
 * any "odbc+...:" prefix of letters, digits, dots and hyphens, whatever its case.
 */
#include "odbc/OdbcServerNames.h"

#include <QRegularExpression>

namespace zdb::odbc {

void registerServerNames(BackendRegistry& registry, std::shared_ptr<Backend> backend) {
    for (const char* scheme : {"odbc", "odbc+postgresql", "odbc+sqlite"})
        registry.addScheme(QString::fromLatin1(scheme), backend);
    registry.addForm(
        [](const QString& name) {
            static const QRegularExpression other(QStringLiteral("^\\s*odbc\\+[A-Za-z0-9.-]*:"),
                                                  QRegularExpression::CaseInsensitiveOption);
            return other.match(name).hasMatch();
        },
        std::move(backend));
}

} // namespace zdb::odbc
