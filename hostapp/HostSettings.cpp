#include "HostSettings.h"

#include "ParamList.h"
#include "secrets/SettingsFile.h"

#include <QFile>

HostSettings HostSettings::load(const QString& configDirectory) {
    QFile f(configDirectory + QStringLiteral("/est026.conf"));
    zdb::ParamList file;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        file = zdb::ParamList::fromText(QString::fromUtf8(f.readAll()));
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
