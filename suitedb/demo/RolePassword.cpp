/*
 * Finds the role password, trying the environment before the configuration file, and locates the
 * folder of the running program.
 */
#include "suitedb/demo/RolePassword.h"

#include "secrets/SettingsFile.h"

#include <QString>

#include <cstdlib>
#include <fstream>

namespace suitedb {
namespace {

std::string trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

} // namespace

std::optional<std::string> rolePasswordSetting(const std::filesystem::path& configDir) {
    if (const char* env = std::getenv("ZEPRA_ROLE_PASSWORD"); env && *env) return std::string(env);
    std::ifstream in(configDir / "suitedb.conf");
    std::string line;
    // A file that cannot be opened yields no lines, so the result is then nothing.
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // Splitting at the first = keeps later ones in the value: "role_password = a=b" gives
        // "a=b".
        const auto eq = line.find('=');
        if (eq == std::string::npos || trim(line.substr(0, eq)) != "role_password") continue;
        std::string value = trim(line.substr(eq + 1));
        // An empty value does not end the search; a later role_password line may still supply one.
        if (!value.empty()) {
            zdb::secrets::warnIfReadableByOthers(QString::fromStdString((configDir / "suitedb.conf").string()));
            return value;
        }
    }
    return std::nullopt;
}

std::filesystem::path executableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link cannot be read, the current directory is used.
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

} // namespace suitedb
