#pragma once
#include <QString>

namespace zdb {

// The server name with any password it carries taken out ("postgresql://u:pw@h/db" -> "postgresql://u@h/db",
// "password=pw" and "PWD=pw" dropped), for what is shown or stored.
QString withoutPassword(const QString& serverName);

} // namespace zdb
