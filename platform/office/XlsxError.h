#pragma once
#include <stdexcept>

#include <QString>

namespace office {

// Raised by the xlsx writer and the spreadsheet stand-in; the text is UTF-8 and carries
// libxlsxwriter's own message when the failure comes from there.
class XlsxError : public std::runtime_error {
public:
    explicit XlsxError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

} // namespace office
