#include "frontend/own_entries.h"

#include <algorithm>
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

void addOwnEntries(NameList& list, const std::filesystem::path& folder, OwnEntryKind kind, std::ostream& faults) {
    if (folder.empty()) return;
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
        if (!fault.empty()) faults << "kelvo: left out " << own.string() << ": " << fault << "\n";
    }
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
