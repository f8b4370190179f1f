#pragma once
#include <QString>
#include <cstring>
#include <stdexcept>

namespace files {

// A file that could not be written whole: names the file the user asked for (never a staging name) and
// the system's reason.
class FileError : public std::runtime_error {
public:
    FileError(const QString& destination, int error)
        : std::runtime_error(QStringLiteral("Cannot write %1: %2")
                                 .arg(destination, QString::fromLocal8Bit(std::strerror(error)))
                                 .toStdString()),
          destination_(destination), error_(error) {}
    // "Cannot write DESTINATION: REASON"
    QString message() const { return QString::fromUtf8(what()); }
    const QString& destination() const { return destination_; }
    int error() const { return error_; }

private:
    QString destination_;
    int error_;
};

} // namespace files
