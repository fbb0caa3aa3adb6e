#pragma once

#include <ctime>
#include <filesystem>
#include <string>

// The replays of the game's own matches: $XDG_DATA_HOME/kelvo/replays (~/.local/share/kelvo/replays when
// the variable is unset or not absolute), named by date, time and level, the newest few kept.
namespace replayFolder {

constexpr int kept = 20;
inline constexpr const char* extension = ".kelvo-replay";

// Empty when neither XDG_DATA_HOME nor HOME gives an absolute folder.
std::filesystem::path location();
// A name in the folder for a match on this level started at this time, not yet taken by another file.
std::filesystem::path newReplayPath(const std::filesystem::path& folder, const std::string& levelName,
                                    std::time_t when);
// Removes the oldest replays (finished or cut off) until at most `keep` are left.
void keepNewest(const std::filesystem::path& folder, int keep);

}  // namespace replayFolder
