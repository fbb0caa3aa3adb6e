#include "frontend/own_entries.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "fighters/player.h"
#include "match/level_description.h"
#include "platform/dynamic_error.h"
#include "platform/plain_file.h"
#include "platform/sound_library.h"
#include "shell/content_folder.h"
#include "shell/image.h"
#include "shell/name_list.h"
#include "shell/xdg_folders.h"

namespace {

constexpr int previewWidth = 320;
constexpr int previewHeight = 200;
constexpr int levelWidth = 512;
constexpr int levelHeight = 384;
constexpr int sheetWidth = 320;
constexpr int sheetHeight = 200;

std::string pictureFaultIn(const std::string& file, int width, int height) {
    const std::string fault = pictureFault(file, width, height);
    return fault.empty() ? "" : std::filesystem::path(file).filename().string() + " " + fault;
}

// A path named in one of the folder's files: inside the folder or the game's content, and there.
std::string namedFileFault(const std::string& word, const std::string& namingFile, const char* what) {
    const std::string fileName = std::filesystem::path(namingFile).filename().string();
    if (!staysInsideFolder(word)) {
        return fileName + " names its " + what + " " + word + " outside its folder and the game's base/";
    }
    const std::string fault = platform::plainFileFault(pathNamedIn(word, namingFile));
    return fault.empty() ? "" : fileName + " names its " + what + " " + word + ", which " + fault;
}

// A description that is not a plain file (a pipe, a device) is not opened at all.
std::string descriptionFault(const std::string& file) {
    const std::string fault = platform::plainFileFault(file);
    return fault.empty() ? "" : std::filesystem::path(file).filename().string() + " " + fault;
}

// The jump sound is loaded at every match start: one the mixer cannot take, or far too large for a jump,
// keeps the skin out now, when a message can say so.
std::string jumpSoundFault(const std::string& word, const std::string& namingFile) {
    const std::string sound = pathNamedIn(word, namingFile);
    const std::string fault = platform::sampleFileFault(sound);
    return fault.empty() ? "" : std::filesystem::path(sound).filename().string() + " " + fault;
}

std::string levelFault(const std::filesystem::path& folder) {
    const std::string description = (folder / "level.txt").string();
    if (const std::string fault = descriptionFault(description); !fault.empty()) return fault;
    try {
        const LevelDescription level(description);
        std::string fault = namedFileFault(level.picturePath, description, "picture");
        if (fault.empty()) fault = pictureFaultIn(pathNamedIn(level.picturePath, description), levelWidth, levelHeight);
        return fault;
    } catch (const platform::DynamicError& error) {
        return error.what();
    }
}

std::string skinFault(const std::filesystem::path& folder) {
    const std::string skinFile = (folder / "skin.txt").string();
    if (const std::string fault = descriptionFault(skinFile); !fault.empty()) return fault;
    try {
        const Player::SkinFile skin = Player::readSkinFile(skinFile);
        std::string fault = namedFileFault(skin.sheetPath, skinFile, "sheet");
        if (fault.empty()) fault = pictureFaultIn(pathNamedIn(skin.sheetPath, skinFile), sheetWidth, sheetHeight);
        if (fault.empty()) fault = namedFileFault(skin.samplePath, skinFile, "jump sound");
        if (fault.empty()) fault = jumpSoundFault(skin.samplePath, skinFile);
        return fault;
    } catch (const platform::DynamicError& error) {
        return error.what();
    }
}

// A fault that names a file by its whole path (a reader's message) names it from the folder instead, which
// the line names already.
std::string namedFromFolder(const std::string& fault, const std::filesystem::path& folder) {
    const std::string prefix = folder.string() + "/";
    std::string named = fault;
    for (std::size_t at = named.find(prefix); at != std::string::npos; at = named.find(prefix, at)) {
        named.erase(at, prefix.size());
    }
    return named;
}

std::string descriptionFile(const std::filesystem::path& folder, OwnEntryKind kind) {
    return (folder / (kind == OwnEntryKind::level ? "level.txt" : "skin.txt")).string();
}

}  // namespace

// The menu font has lowercase letters only, and the lists hold 19 of them.
bool showableEntryName(const std::string& name) {
    return !name.empty() && static_cast<int>(name.size()) < NameEntry::nameCapacity &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string ownEntryFault(const std::filesystem::path& folder, OwnEntryKind kind) {
    if (!showableEntryName(folder.filename().string())) {
        return "its name is not 1 to 19 lowercase letters a to z, which the menus can show";
    }
    std::string fault = pictureFaultIn((folder / "preview.bmp").string(), previewWidth, previewHeight);
    if (fault.empty()) fault = kind == OwnEntryKind::level ? levelFault(folder) : skinFault(folder);
    return fault;
}

std::vector<std::string> addOwnEntries(NameList& list, const std::filesystem::path& folder, OwnEntryKind kind,
                                       std::ostream& faults) {
    std::vector<std::string> leftOut;
    if (folder.empty()) return leftOut;
    std::error_code error;
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // Hidden folders are a file manager's or a version control's, not levels or skins.
        const bool hidden = entry.path().filename().string().starts_with(".");
        if (!hidden && entry.is_directory(error)) folders.push_back(entry.path());
    }
    std::sort(folders.begin(), folders.end());
    for (const std::filesystem::path& own : folders) {
        // A full list reads no more folders, however many there are.
        std::string fault = list.count >= NameList::capacity
                                ? "the list is full at " + std::to_string(NameList::capacity) + " entries"
                                : ownEntryFault(own, kind);
        if (fault.empty()) {
            try {
                list.append(own.filename().string(), (own / "preview.bmp").string(), descriptionFile(own, kind));
            } catch (const platform::DynamicError& failure) {
                fault = failure.what();
            }
        }
        if (fault.empty()) continue;
        fault = namedFromFolder(fault, own);
        faults << "kelvo: left out " << own.string() << ": " << fault << "\n";
        leftOut.push_back(own.filename().string() + ": " + fault);
    }
    return leftOut;
}

namespace {

std::string counted(std::size_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

std::string heading(std::size_t levels, std::size_t skins) {
    std::string text;
    if (levels > 0) text = counted(levels, "level");
    if (levels > 0 && skins > 0) text += " and ";
    if (skins > 0) text += counted(skins, "skin");
    return text + " of your own left out:";
}

// Lines of at most lineLength characters, broken at spaces where it can.
void wrapInto(std::vector<std::string>& lines, const std::string& text, std::size_t lineLength) {
    std::string rest = text;
    while (!rest.empty()) {
        std::size_t cut = rest.size() <= lineLength ? rest.size() : rest.rfind(' ', lineLength);
        if (cut == std::string::npos || cut == 0) cut = std::min(lineLength, rest.size());
        lines.push_back(rest.substr(0, cut));
        rest.erase(0, cut);
        while (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
    }
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::vector<std::string> leftOutLines(const std::vector<std::string>& levels, const std::vector<std::string>& skins,
                                      int lineLength, int maxLines) {
    std::vector<std::string> lines;
    if (levels.empty() && skins.empty()) return lines;
    const std::size_t length = static_cast<std::size_t>(std::max(lineLength, 1));
    const std::size_t most = static_cast<std::size_t>(std::max(maxLines, 2));
    wrapInto(lines, heading(levels.size(), skins.size()), length);
    std::vector<std::string> notes;
    for (const std::string& level : levels) notes.push_back("level " + level);
    for (const std::string& skin : skins) notes.push_back("skin " + skin);
    for (std::size_t shown = 0; shown < notes.size(); ++shown) {
        std::vector<std::string> wrapped;
        wrapInto(wrapped, lowerCase(notes[shown]), length);
        const std::size_t after = notes.size() - shown - 1;
        // The last line left says how many more there are, unless this note is the last and fits.
        const bool fits = lines.size() + wrapped.size() + (after > 0 ? 1 : 0) <= most;
        if (!fits) {
            lines.resize(std::min(lines.size(), most - 1));
            lines.push_back("and " + std::to_string(notes.size() - shown) + " more, each on standard error");
            break;
        }
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
    }
    return lines;
}

namespace {
// Without a data folder there is nothing of the player's to read.
std::filesystem::path ownFolder(const char* name) {
    const std::filesystem::path home = dataHome();
    return home.empty() ? home : home / "kelvo" / name;
}
}  // namespace

std::filesystem::path ownLevelsFolder() { return ownFolder("levels"); }
std::filesystem::path ownSkinsFolder() { return ownFolder("skins"); }
