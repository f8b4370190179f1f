/*
 * Judges an address by its shape alone: length first, then control characters, then the pattern,
 * and last the dots that the pattern lets through.
 */
#include "OutgoingMail.h"

#include <QRegularExpression>

bool OutgoingMail::plausibleAddress(const QString& address) {
    static const QRegularExpression form(
        QStringLiteral("^[^@\\s<>,;:\"()\\[\\]\\\\]+@[^@\\s<>,;:\"()\\[\\]\\\\]+$"));
    if (address.size() > 254) return false;
    for (const QChar c : address)
        if (c.category() == QChar::Other_Control) return false;
    return form.match(address).hasMatch() && !address.endsWith(u'.') &&
           !address.contains(QStringLiteral(".."));
}
