/*
 * Finds the user's and the system's base folders from environment variables, with fixed defaults.
 * Only absolute paths count: a relative value is treated as if unset, and without a usable HOME
 * the user's folders come back as an empty path.
 */
#include "shell/xdg_folders.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::filesystem::path absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

std::filesystem::path homeFolder(const char* variable, const char* underHome) {
    const std::filesystem::path folder = absoluteVariable(variable);
    if (!folder.empty()) return folder;
    const std::filesystem::path home = absoluteVariable("HOME");
    return home.empty() ? std::filesystem::path{} : home / underHome;
}

}  // namespace

std::filesystem::path configHome() { return homeFolder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path dataHome() { return homeFolder("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path cacheHome() { return homeFolder("XDG_CACHE_HOME", ".cache"); }

std::vector<std::filesystem::path> dataDirs() {
    const char* value = std::getenv("XDG_DATA_DIRS");
    const std::string list = value && value[0] ? value : "/usr/local/share:/usr/share";
    std::vector<std::filesystem::path> folders;
    std::stringstream entries(list);
    std::string entry;
    while (std::getline(entries, entry, ':')) {
        // Empty and relative entries are dropped, so "/a::b:/c" gives /a and /c. If none is left
        // the result is empty, as the defaults replace only an unset or empty variable.
        if (!entry.empty() && entry[0] == '/') folders.emplace_back(entry);
    }
    return folders;
}
