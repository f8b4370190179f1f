#include "LibrarySettings.h"

#include <QFile>
#include <QFileInfo>
#include "ParamList.h"
#include "secrets/SettingsFile.h"
#include <dlfcn.h>

QString LibrarySettings::libraryDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibrarySettings::libraryDirectory), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return {};
}

LibrarySettings LibrarySettings::load() {
    QFile f(libraryDirectory() + QStringLiteral("/est026.conf"));
    zdb::ParamList file;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) file = zdb::ParamList::fromText(QString::fromUtf8(f.readAll()));
    if (!file.value(QStringLiteral("password")).trimmed().isEmpty() ||
        !file.value(QStringLiteral("role_password")).trimmed().isEmpty())
        zdb::secrets::warnIfReadableByOthers(f.fileName());
    const auto pick = [&](const char* env, const char* key) {
        const QByteArray v = qgetenv(env);
        return v.isEmpty() ? file.value(QString::fromLatin1(key)).trimmed() : QString::fromUtf8(v);
    };
    LibrarySettings s;
    s.serverName = pick("EST026_SERVER_NAME", "server_name");
    s.userName = pick("EST026_USER_NAME", "user_name");
    s.password = pick("EST026_PASSWORD", "password");
    s.rolePassword = pick("ZEPRA_ROLE_PASSWORD", "role_password");
    return s;
}
