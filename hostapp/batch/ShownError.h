#pragma once
#include <stdexcept>

// An error whose text is already the one the user reads: said as it stands, exit 1.
class ShownError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
