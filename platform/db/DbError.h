#pragma once
#include <QString>
#include <stdexcept>

namespace zdb {

// The one exception type of the engine and the server. Carries the server's message text as the user
// may see it; never the text of a secret (a SET ROLE statement or a password is never put in here).
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Server,     // raised by the database (ORA-nnnnn texts)
        Engine,     // misuse of the engine: unknown parameter or field, closed dataset, bad handle
        Conversion, // a value that cannot be read as the type asked for
    };

    explicit DbError(const QString& message, Kind kind = Kind::Server)
        : std::runtime_error(message.toStdString()), message_(message), kind_(kind) {}

    const QString& message() const { return message_; }
    Kind kind() const { return kind_; }

private:
    QString message_;
    Kind kind_;
};

} // namespace zdb
