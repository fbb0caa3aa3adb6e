#include "replay/replay_folder.h"

#include <algorithm>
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

bool isReplayName(const std::string& name) {
    const std::string part = std::string(extension) + ".part";
    auto endsWith = [&](const std::string& end) {
        return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    return endsWith(extension) || endsWith(part);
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
    std::vector<fs::path> replays;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && isReplayName(entry.path().filename().string())) {
            replays.push_back(entry.path());
        }
    }
    // The names begin with the date and time, so their order is the order of the matches.
    std::sort(replays.begin(), replays.end());
    const std::size_t surplus = replays.size() > static_cast<std::size_t>(keep) ? replays.size() - keep : 0;
    for (std::size_t i = 0; i < surplus; ++i) fs::remove(replays[i], error);
}

}  // namespace replayFolder
