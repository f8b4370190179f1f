#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// One mail of a run: whom it goes to, its subject, its body as text and as HTML, and the files it carries.
struct OutgoingMail {
    QStringList to;
    QString subject;
    QString text;
    QByteArray html;         // UTF-8
    QStringList attachments; // paths of files already written whole

    // Whether ADDRESS reads as one mail address: local@domain, no blank, no control character, none of the
    // characters that would start another address or header.
    static bool plausibleAddress(const QString& address);
};
