#include "PluginLoader.h"

#include "ParamList.h"
#include "secrets/SettingsFile.h"

#include <QFile>
#include <dlfcn.h>

bool PluginLoader::load(const QString& path, QString& error) {
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error = QString::fromLocal8Bit(dlerror());
        return false;
    }
    DBSync = reinterpret_cast<DBSyncFn>(dlsym(handle_, "DBSync"));
    Ex_F_REstoqueFisicoValorizadoTellari =
        reinterpret_cast<OpenReportFn>(dlsym(handle_, "Ex_F_REstoqueFisicoValorizadoTellari"));
    LibExit = reinterpret_cast<LibExitFn>(dlsym(handle_, "LibExit"));
    if (!DBSync || !Ex_F_REstoqueFisicoValorizadoTellari || !LibExit) {
        error = QStringLiteral("%1 does not export the report's functions").arg(path);
        unload();
        return false;
    }
    return true;
}

void PluginLoader::unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    DBSync = nullptr;
    Ex_F_REstoqueFisicoValorizadoTellari = nullptr;
    LibExit = nullptr;
}

HostSettings HostSettings::load(const QString& configDirectory) {
    QFile f(configDirectory + QStringLiteral("/est026.conf"));
    zdb::ParamList file;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) file = zdb::ParamList::fromText(QString::fromUtf8(f.readAll()));
    if (!file.value(QStringLiteral("password")).trimmed().isEmpty() ||
        !file.value(QStringLiteral("role_password")).trimmed().isEmpty())
        zdb::secrets::warnIfReadableByOthers(f.fileName());
    const auto pick = [&](const char* env, const char* key) {
        const QByteArray v = qgetenv(env);
        return v.isEmpty() ? file.value(QString::fromLatin1(key)).trimmed() : QString::fromUtf8(v);
    };
    return {pick("EST026_USER_NAME", "user_name"), pick("EST026_PASSWORD", "password"),
            pick("ZEPRA_ROLE_PASSWORD", "role_password")};
}
