#pragma once
// Taking a connection's secrets out of a text that came from a driver or a server before anyone sees it.

#include <QString>
#include <QStringList>

namespace zdb::secrets {

// TEXT with every occurrence of each of SECRETS replaced by "****". A secret of fewer than four characters
// is replaced only where it stands as a word of its own, so that a short password does not take letters out
// of every word of a message; empty secrets are ignored.
QString scrubbed(QString text, const QStringList& secrets);

// Whether TEXT holds any of SECRETS as scrubbed() would find it.
bool holdsSecret(const QString& text, const QStringList& secrets);

} // namespace zdb::secrets
