#include "backend/BackendRegistry.h"

#include "DbError.h"
#include "secrets/ServerNameSecrets.h"

#include <QRegularExpression>

namespace zdb {

namespace {

// The scheme of a URI-like name ("odbc+sqlite" of "odbc+sqlite:DSN=x"), lower case; "" when it has none.
QString schemeOf(const QString& name, bool& authority) {
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9+.-]*):(//)?"));
    const auto m = re.match(name);
    authority = m.hasMatch() && m.capturedLength(2) > 0;
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

} // namespace

BackendRegistry& BackendRegistry::instance() {
    static BackendRegistry registry;
    return registry;
}

void BackendRegistry::addScheme(const QString& scheme, std::shared_ptr<Backend> backend) {
    if (backend)
        schemes_[scheme.toLower()] = std::move(backend);
    else
        schemes_.erase(scheme.toLower());
}

void BackendRegistry::addForm(std::function<bool(const QString&)> recognises,
                              std::shared_ptr<Backend> backend) {
    forms_.push_back({std::move(recognises), std::move(backend)});
}

void BackendRegistry::setPaths(std::shared_ptr<Backend> backend) {
    paths_ = std::move(backend);
}

void BackendRegistry::clear() {
    schemes_.clear();
    forms_.clear();
    paths_.reset();
}

ServerAddress BackendRegistry::resolve(const QString& serverName) const {
    bool authority = false;
    const QString scheme = schemeOf(serverName, authority);
    if (!scheme.isEmpty())
        if (const auto it = schemes_.find(scheme); it != schemes_.end())
            return {it->second, serverName, false};
    for (const Form& f : forms_)
        if (f.recognises(serverName)) return {f.backend, serverName, false};
    // "kind://..." names a kind of server, not a file; a relative path may hold a colon
    if (authority)
        throw DbError(
            QStringLiteral("ORA-12538: TNS:no such protocol adapter: this program has no backend for %1: "
                           "server names")
                .arg(scheme));
    if (!paths_)
        throw DbError(
            QStringLiteral("ORA-12538: TNS:no such protocol adapter: this program has no backend for "
                           "database files"));
    // Settings that no backend reads are no file name: refused, and never echoed with their values.
    if (secrets::holdsPairsOfNoKnownForm(serverName))
        throw DbError(QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier specified (%1)")
                          .arg(secrets::shownServerName(serverName)));
    return {paths_, serverName, true};
}

} // namespace zdb
