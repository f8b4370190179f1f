#pragma once
// Turns the raw text of a database or platform error into the Portuguese text the user reads.

#include <string>
#include <string_view>

namespace suitedb {

// The user's text for a raw message: application errors ("ORA-20nnn: text") give their own text;
// invalid numbers, division by zero, missing objects, lost connections, duplicate keys, missing
// mandatory values and the platform's conversion errors get a Portuguese explanation; anything
// else comes back as it is.
std::string userMessage(std::string_view raw);

} // namespace suitedb
