#pragma once
// Exceptions of the user-interface layer.

#include <stdexcept>
#include <string>

#include <QString>

namespace ui {

// The silent abort: ends the user's current action without any message.
// The handler guard drops it without a word.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Base of the errors this layer raises; the text is UTF-8.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A text that cannot be converted to the requested type
// ("'abc' is not a valid integer value").
class ConvertError : public Error {
public:
    using Error::Error;
};

// The translation file exists but cannot be read or understood.
class LocalizerError : public Error {
public:
    using Error::Error;
};

// Raises the silent abort.
[[noreturn]] inline void abort() {
    throw Abort();
}

} // namespace ui
