#pragma once
// Texts a user may type or paste into any text field or search box: SQL and parameter syntax, very long
// texts, control characters, letters of other scripts, numbers a field cannot hold.
#include <QString>
#include <vector>

namespace testsupport {

struct Hostile {
    const char* name;
    QString value;
};

const std::vector<Hostile>& hostileValues();

} // namespace testsupport
