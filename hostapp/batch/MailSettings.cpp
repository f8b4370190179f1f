/*
 * Gathers the mail settings into a plain struct and leaves judging them to problem(), so loading
 * raises no complaint about a value. A caller asks problem() before it uses url() or
 * effectivePort(), which take the fields as they stand. The port doubles as a marker: 0 means none
 * was chosen, and a negative one that the settings cannot be used.
 */
#include "MailSettings.h"

#include "ParamList.h"
#include "secrets/SettingsFile.h"

#include <QRegularExpression>

MailSettings MailSettings::load(const QString& configDirectory) {
    using zdb::secrets::setting;
    const QString path = configDirectory + QStringLiteral("/est026.conf");
    const zdb::ParamList file = zdb::secrets::readSettingsFile(path);
    MailSettings s;
    s.host = setting(file, "EST026_SMTP_HOST", "smtp_host");
    s.port = setting(file, "EST026_SMTP_PORT", "smtp_port").toInt();
    const QString security = setting(file, "EST026_SMTP_SECURITY", "smtp_security").toLower();
    s.security = security == u"tls"    ? Security::Tls
                 : security == u"none" ? Security::None
                                       : Security::StartTls;
    // An unknown word has fallen through to StartTls above, so it is marked here with a port out
    // of range, which problem() reports. This must follow the reading of the port, or that would
    // overwrite the mark. An empty word simply means the default.
    if (!security.isEmpty() && security != u"tls" && security != u"none" && security != u"starttls")
        s.port = -1;
    s.user = setting(file, "EST026_SMTP_USER", "smtp_user");
    s.password = setting(file, "EST026_SMTP_PASSWORD", "smtp_password");
    s.from = setting(file, "EST026_MAIL_FROM", "mail_from");
    // Asks the file's own value, not the merged setting: a password given by the environment alone
    // says nothing about who may read the file.
    if (!file.value(QStringLiteral("smtp_password")).trimmed().isEmpty())
        zdb::secrets::warnIfReadableByOthers(path);
    return s;
}

int MailSettings::effectivePort() const {
    if (port > 0) return port;
    return security == Security::Tls ? 465 : security == Security::None ? 25 : 587;
}

QString MailSettings::url() const {
    QString h = host;
    if (h.contains(u':') && !h.startsWith(u'[')) h = u'[' + h + u']'; // an IPv6 address
    return QStringLiteral("%1://%2:%3")
        .arg(security == Security::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp"), h)
        .arg(effectivePort());
}

QString MailSettings::problem() const {
    if (host.isEmpty()) return QStringLiteral("no mail server: set smtp_host in est026.conf");
    // These characters would end the host part of the URL or give it another meaning, such as a
    // user before "@" or a path after "/".
    if (host.contains(QRegularExpression(QStringLiteral("[\\s/@?#]"))))
        return QStringLiteral("smtp_host '%1' is not a host name").arg(host.left(60));
    if (port < 0 || port > 65535)
        return QStringLiteral(
            "smtp_port or smtp_security is not one this program takes (smtp_security is starttls, "
            "tls or none; smtp_port a number)");
    if (from.isEmpty()) return QStringLiteral("no sender: set mail_from in est026.conf");
    const bool thisMachine =
        host == u"localhost" || host == u"::1" || host == u"[::1]" || host.startsWith(QStringLiteral("127."));
    if (!user.isEmpty() && security == Security::None && !thisMachine)
        return QStringLiteral(
                   "smtp_security=none would send the login to %1 in the clear: use starttls or tls")
            .arg(host);
    return {};
}
