#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// One replay of the folder as the replay list shows it.
struct ReplayListing {
    std::filesystem::path path;
    std::time_t when = 0;      // the start of the match: the date and time of its name, else the file's
    std::string level;         // the level's name in the list, else the recorded file
    std::string players;       // the humans' names, ", " between them
    double seconds = 0.0;      // the recorded time of play
    std::string winner;        // empty for a match cut off or damaged before its end
    bool kept = false;         // in kept/, never rotated away
    std::string damage;        // why its frames stop early; empty when whole
};

// The replays of `folder` and of its kept/ folder, newest first. Files that are not replays (another name,
// another format, unreadable) are left out; a damaged one is listed with its damage. Needs the level and
// skin lists for the names; a name they do not hold is shown as the file gives it.
std::vector<ReplayListing> listReplays(const std::filesystem::path& folder);

// Moves a replay into kept/ of its folder; false (with the reason in error) when it cannot.
bool keepReplay(const std::filesystem::path& replay, std::string& error);
bool deleteReplay(const std::filesystem::path& replay, std::string& error);

// "2026-12-18 19:36"
std::string listingDate(std::time_t when);
// "4:07"
std::string listingLength(double seconds);
