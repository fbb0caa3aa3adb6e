#include "replay/replay_folder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "shell/xdg_folders.h"

namespace fs = std::filesystem;

namespace replayFolder {

namespace {

// Only letters, digits, '-' and '_' of a level's name reach a file name.
std::string fileWord(const std::string& name) {
    std::string word;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        word += plain ? c : '_';
    }
    return word.empty() ? "level" : word;
}

bool allDigits(const std::string& text, std::size_t from, std::size_t count) {
    return from + count <= text.size() &&
           std::all_of(text.begin() + static_cast<long>(from), text.begin() + static_cast<long>(from + count),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Where a replay of the game's own stands among the others: its date and time, then the number newReplayPath
// gave a second match of the same second.
struct OwnReplay {
    fs::path path;
    std::string stamp;
    long sequence = 1;
    bool operator<(const OwnReplay& other) const {
        return stamp != other.stamp ? stamp < other.stamp : sequence < other.sequence;
    }
};

// A name of newReplayPath's form, finished or cut off: YYYYMMDD-HHMMSS-LEVEL[_N].kelvo-replay[.part], the
// level's name of letters, digits, '-' and '_'. Nothing for any other name, which is not the game's to remove.
std::optional<OwnReplay> ownReplay(const fs::path& path) {
    std::string name = path.filename().string();
    const std::string part = ".part";
    if (name.ends_with(part)) name.resize(name.size() - part.size());
    if (!name.ends_with(extension)) return std::nullopt;
    name.resize(name.size() - std::strlen(extension));
    constexpr std::size_t stampLength = 15;  // YYYYMMDD-HHMMSS
    if (name.size() < stampLength + 2 || !allDigits(name, 0, 8) || name[8] != '-' || !allDigits(name, 9, 6) ||
        name[stampLength] != '-') {
        return std::nullopt;
    }
    const std::string level = name.substr(stampLength + 1);
    if (fileWord(level) != level) return std::nullopt;
    OwnReplay replay{path, name.substr(0, stampLength)};
    const std::size_t underscore = level.rfind('_');
    if (underscore != std::string::npos && underscore + 1 < level.size() && level.size() - underscore <= 10 &&
        allDigits(level, underscore + 1, level.size() - underscore - 1)) {
        replay.sequence = std::stol(level.substr(underscore + 1));
    }
    return replay;
}

}  // namespace

fs::path location() {
    const fs::path data = dataHome();
    return data.empty() ? data : data / "kelvo" / "replays";
}

fs::path newReplayPath(const fs::path& folder, const std::string& levelName, std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string stem = std::string(stamp) + "-" + fileWord(levelName);
    fs::path path = folder / (stem + extension);
    for (int n = 2; fs::exists(path) || fs::exists(path.string() + ".part"); ++n) {
        path = folder / (stem + "_" + std::to_string(n) + extension);  // sorts after the first
    }
    return path;
}

void keepNewest(const fs::path& folder, int keep) {
    std::error_code error;
    std::vector<OwnReplay> replays;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error)) continue;
        if (std::optional<OwnReplay> replay = ownReplay(entry.path())) replays.push_back(*replay);
    }
    std::sort(replays.begin(), replays.end());
    const std::size_t surplus = replays.size() > static_cast<std::size_t>(keep) ? replays.size() - keep : 0;
    for (std::size_t i = 0; i < surplus; ++i) fs::remove(replays[i].path, error);
}

}  // namespace replayFolder
