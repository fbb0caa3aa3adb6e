#include "shell/xdg_folders.h"

#include <cstdlib>

namespace {

std::filesystem::path absoluteFrom(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value) return {};
    const std::filesystem::path folder(value);
    return folder.is_absolute() ? folder : std::filesystem::path();
}

std::filesystem::path gameFolder(const char* variable, const char* underHome) {
    std::filesystem::path base = absoluteFrom(variable);
    if (base.empty()) {
        const std::filesystem::path home = absoluteFrom("HOME");
        if (home.empty()) return {};
        base = home / underHome;
    }
    return base / "kelvo";
}

}  // namespace

std::filesystem::path configFolder() { return gameFolder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path dataFolder() { return gameFolder("XDG_DATA_HOME", ".local/share"); }
