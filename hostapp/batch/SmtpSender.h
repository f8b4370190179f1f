#pragma once
#include "MailSettings.h"
#include "OutgoingMail.h"

#include <QString>

// Sends a mail through the SMTP server of the settings, with libcurl: the text and HTML bodies as
// alternatives, each attachment base64-encoded under its file name. Nothing of the login reaches a message:
// libcurl prints nothing, and only the server's own replies are kept, to say why it refused.
class SmtpSender {
public:
    explicit SmtpSender(MailSettings settings) : settings_(std::move(settings)) {}

    // Sends MAIL. Returns "" when the server took it, else why not: the server's reply when it gave one
    // (a refused recipient, a login denied), else what failed on the way (no server at that address).
    QString send(const OutgoingMail& mail) const;

    // SUBJECT as a mail header carries it: as it is when plain ASCII, else as an RFC 2047 encoded word; line
    // breaks and other control characters become blanks, so that no subject can add a header.
    static QByteArray encodedHeader(const QString& subject);

private:
    MailSettings settings_;
};
