/*
 * Locates the folder of the running binary and fills each setting from the environment or the file
 * there; load() keeps no copy, so each call looks them up anew.
 */
#include "LibrarySettings.h"

#include "ParamList.h"
#include "secrets/SettingsFile.h"

#include <QFileInfo>
#include <dlfcn.h>

QString LibrarySettings::libraryDirectory() {
    Dl_info info{};
    // The address of a function in this code makes dladdr name the module holding it, whichever
    // program loaded it.
    if (dladdr(reinterpret_cast<void*>(&LibrarySettings::libraryDirectory), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return {};
}

LibrarySettings LibrarySettings::load() {
    using zdb::secrets::setting;
    const zdb::ParamList file = zdb::secrets::readSettingsFile(libraryDirectory() + QStringLiteral("/est026.conf"));
    LibrarySettings s;
    s.serverName = setting(file, "EST026_SERVER_NAME", "server_name");
    s.userName = setting(file, "EST026_USER_NAME", "user_name");
    s.password = setting(file, "EST026_PASSWORD", "password");
    s.rolePassword = setting(file, "ZEPRA_ROLE_PASSWORD", "role_password");
    return s;
}
