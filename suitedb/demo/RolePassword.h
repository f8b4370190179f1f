#pragma once
// Where the application-role password comes from: never from the program text.

#include <filesystem>
#include <optional>
#include <string>

namespace suitedb {

// The ZEPRA_USER role password: the environment variable ZEPRA_ROLE_PASSWORD when set and not
// empty, else the key role_password= of the file suitedb.conf in configDir (blank lines and lines
// starting with # are skipped; blanks around key and value are dropped). Nothing when neither holds
// one. The value is never printed or logged.
std::optional<std::string> rolePasswordSetting(const std::filesystem::path& configDir);

// The folder of the running executable.
std::filesystem::path executableDir();

} // namespace suitedb
