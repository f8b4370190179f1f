/*
 * Reads est026.conf once and takes all three settings from that one reading.
 */
#include "HostSettings.h"

#include "ParamList.h"
#include "secrets/SettingsFile.h"

HostSettings HostSettings::load(const QString& configDirectory) {
    using zdb::secrets::setting;
    const zdb::ParamList file = zdb::secrets::readSettingsFile(configDirectory + QStringLiteral("/est026.conf"));
    // Filled by position, so the order must stay user name, password, role password.
    return {setting(file, "EST026_USER_NAME", "user_name"), setting(file, "EST026_PASSWORD", "password"),
            setting(file, "ZEPRA_ROLE_PASSWORD", "role_password")};
}
