#pragma once
#include <stdexcept>
#include <string>

namespace report {

// Raised for anything the engine cannot do: an unwritable output file, a bad layout, a failing printer.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace report
