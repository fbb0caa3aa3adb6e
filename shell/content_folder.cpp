/*
 * Finds the folder that holds base/ and turns paths written in the game's files into paths that
 * can be opened. The lookups read game.contentRoot on each call, so it has to be set before they
 * are used; while it is empty, base/ paths stay relative to the working folder.
 */
#include "shell/content_folder.h"

#include <system_error>

#include "shell/game_state.h"
#include "shell/xdg_folders.h"

namespace {

constexpr const char* contentPrefix = "base/";

// Both lists must be there, so a folder that merely has a base/ in it is passed over.
bool holdsContent(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(folder / "base/skins/skins.txt", error) &&
           std::filesystem::is_regular_file(folder / "base/maps/maps.txt", error);
}

bool startsWithContentPrefix(const std::string& path) { return path.rfind(contentPrefix, 0) == 0; }

}  // namespace

std::filesystem::path executablePath() {
    std::error_code error;
    // On failure this is an empty path, for which findContentRoot skips the places beside the
    // executable.
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

std::string findContentRoot(const std::filesystem::path& executable) {
    if (holdsContent(".")) return "";
    std::vector<std::filesystem::path> candidates;
    if (!executable.empty()) {
        candidates.push_back(executable.parent_path() / "../share/kelvo");
        // A program still in its build folder, where base/ is generated beside it.
        candidates.push_back(executable.parent_path());
    }
    for (const std::filesystem::path& folder : dataDirs()) candidates.push_back(folder / "kelvo");
    for (const std::filesystem::path& candidate : candidates) {
        // Tidied as text only: /usr/bin/../share/kelvo becomes /usr/share/kelvo.
        if (holdsContent(candidate)) return candidate.lexically_normal().string();
    }
    return "";
}

std::filesystem::path contentFolderShown() {
    std::error_code error;
    const std::filesystem::path root = game.contentRoot.empty() ? "." : game.contentRoot;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(root / "base", error), error);
}

std::string contentPath(const std::string& path) {
    if (game.contentRoot.empty() || !startsWithContentPrefix(path)) return path;
    return (std::filesystem::path(game.contentRoot) / path).string();
}

// For example "a.png" named in base/maps/x.txt becomes base/maps/a.png, which then gets the
// content root in front.
std::string pathNamedIn(const std::string& word, const std::string& namingFile) {
    if (startsWithContentPrefix(word)) return contentPath(word);
    const std::filesystem::path named(word);
    if (named.is_absolute()) return word;
    // Beside a base/ file is still inside the content.
    return contentPath((std::filesystem::path(namingFile).parent_path() / named).string());
}

bool staysInsideFolder(const std::string& word) {
    const std::filesystem::path named(word);
    if (word.empty() || named.is_absolute()) return false;
    // Whole parts are compared: "a..b" passes, while "x/../y" is refused although it would end up
    // inside.
    for (const std::filesystem::path& part : named) {
        if (part == "..") return false;
    }
    return true;
}
