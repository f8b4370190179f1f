#pragma once
#include <QString>

// Where est026-batch sends its mail from, read from est026.conf beside the library (the environment first,
// as for the other settings), never from the command line:
//   EST026_SMTP_HOST     / smtp_host       the mail server
//   EST026_SMTP_PORT     / smtp_port       its port (default 587 with STARTTLS, 465 with TLS, 25 without)
//   EST026_SMTP_SECURITY / smtp_security   starttls (the default), tls, or none
//   EST026_SMTP_USER     / smtp_user       the login, when the server asks for one
//   EST026_SMTP_PASSWORD / smtp_password   its password: never shown, logged or put on a command line
//   EST026_MAIL_FROM     / mail_from       the sender's address
struct MailSettings {
    enum class Security { StartTls, Tls, None };
    QString host;
    int port = 0;
    Security security = Security::StartTls;
    QString user;
    QString password;
    QString from;

    // The settings of the installation whose settings file lies in CONFIGDIRECTORY; warns, as for the other
    // passwords, when the file holds smtp_password and others may read it.
    static MailSettings load(const QString& configDirectory);
    // Why a mail cannot be sent with these settings; empty when it can. A password is never sent in the clear
    // to another machine: "none" with a login is only for a server on this one.
    QString problem() const;
    // The server as libcurl takes it: smtp://host:port or smtps://host:port.
    QString url() const;
    int effectivePort() const;
};
