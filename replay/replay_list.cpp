/*
 * Lists the replays in a folder and its kept subfolder, and keeps or deletes single ones.
 * listReplays reads each candidate in full through readReplay: a refused file is left out, a
 * damaged one is listed with its damage and the length of the frames that remain. Kept replays lie
 * one folder down, where keepNewest, which goes through the folder's direct entries only, does not
 * reach them.
 */
#include "replay/replay_list.h"

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

#include "match/play_match.h"
#include "replay/replay_file.h"
#include "replay/replay_folder.h"
#include "shell/game_state.h"
#include "shell/name_list.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* keptFolder = "kept";

// The name a list gives the entry of this file, or the file itself when the list has none.
std::string entryName(const NameList* list, const std::string& file) {
    // Without a loaded list the file name stands in too.
    if (list) {
        for (int i = 0; i < list->count; ++i) {
            if (list->entries[i].file == file) return list->entries[i].name.data();
        }
    }
    return file;
}

// The fighters' names in id order, numbered where they share one as the match numbers them.
std::vector<std::string> fighterNames(const MatchStart& start) {
    std::vector<std::string> names;
    // A network match's players may have given names of their own.
    for (int h = 0; h < start.humanCount; ++h) {
        const std::string& own = start.humanNames[static_cast<std::size_t>(h)];
        names.push_back(own.empty() ? entryName(game.skinList.get(), start.humanSkins[h]) : own);
    }
    // A match without humans still gave player 1 the first id.
    if (start.humanCount == 0) names.push_back("");
    // Empty bot slots take no id. Skipping them keeps a name's index equal to its fighter's id,
    // which addListing relies on to find the winner.
    for (const std::string& skin : start.botSkins) {
        if (!skin.empty()) names.push_back(entryName(game.skinList.get(), skin));
    }
    std::vector<std::string> numbered = names;
    for (std::size_t i = 1; i < names.size(); ++i) {
        // Counts in names, not in numbered, where suffixes already given would hide namesakes:
        // three fighters called Rex become Rex, Rex 2 and Rex 3, while counting in numbered would
        // give Rex 2 twice.
        const auto earlier = std::count(names.begin(), names.begin() + static_cast<long>(i), names[i]);
        if (earlier > 0 && !names[i].empty()) numbered[i].append(1, ' ').append(std::to_string(earlier + 1));
    }
    return numbered;
}

// The match's start from a name beginning "YYYYMMDD-HHMMSS", as the game names its replays.
bool timeFromName(const std::string& name, std::time_t& when) {
    std::tm local{};
    int year = 0;
    int month = 0;
    char dash = 0;
    // The widths split the unbroken digits, and all seven items, the dash included, must be read.
    if (std::sscanf(name.c_str(), "%4d%2d%2d%c%2d%2d%2d", &year, &month, &local.tm_mday, &dash, &local.tm_hour,
                    &local.tm_min, &local.tm_sec) != 7 || dash != '-') {
        return false;
    }
    // tm counts years from 1900 and months from 0, so 2030 is stored as 130 and January as 0.
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    // The name holds local time without saying whether summer time applied; -1 lets mktime work
    // that out.
    local.tm_isdst = -1;
    when = std::mktime(&local);
    return when != static_cast<std::time_t>(-1);
}

// Through stat: the browser build's C++ library has no file_clock::to_sys.
std::time_t fileTime(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return 0;
    return status.st_mtime;
}

// extension() starts at the last dot, so a cut-off recording, whose name ends in .part, is not
// listed.
bool hasReplayExtension(const fs::path& path) { return path.extension() == replayFolder::extension; }

void addListing(const fs::path& path, bool kept, std::vector<ReplayListing>& listings) {
    std::string error;
    const std::optional<ReplayFile> replay = readReplay(path.string(), error);
    if (!replay) return;
    ReplayListing listing;
    listing.path = path;
    listing.kept = kept;
    if (!timeFromName(path.filename().string(), listing.when)) listing.when = fileTime(path);
    const MatchStart& start = replay->start;
    listing.level = entryName(game.levelList.get(), start.levelFile);
    const std::vector<std::string> names = fighterNames(start);
    for (int h = 0; h < start.humanCount; ++h) listing.players += (h ? ", " : "") + names[h];
    const double rate = targetRateOfSkill(start.skill);
    // A frame stands for its speed factor divided by the rate: at a rate of 60, 120 frames of
    // factor 0.5 add up to 1 second.
    for (const FrameInput& frame : replay->frames) listing.seconds += frame.speedFactor / rate;
    if (replay->complete && !replay->finalTable.empty()) {
        const int id = replay->finalTable.front().id;
        // The id comes from the file, so it is checked before it indexes names; one out of range
        // leaves winner empty. The table's first row is taken as the winner's.
        if (id >= 0 && static_cast<std::size_t>(id) < names.size()) listing.winner = names[id];
    }
    listing.damage = replay->damage;
    listings.push_back(std::move(listing));
}

void addFolder(const fs::path& folder, bool kept, std::vector<ReplayListing>& listings) {
    std::error_code error;
    // Given an error code, the iterator over a missing folder is simply empty, so a folder without
    // kept/ needs no test.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && hasReplayExtension(entry.path())) addListing(entry.path(), kept, listings);
    }
}

}  // namespace

std::vector<ReplayListing> listReplays(const fs::path& folder) {
    std::vector<ReplayListing> listings;
    addFolder(folder, false, listings);
    addFolder(folder / keptFolder, true, listings);
    std::sort(listings.begin(), listings.end(), [](const ReplayListing& a, const ReplayListing& b) {
        // Newest first. Matches of the same second fall back to the name, where the one ending in
        // _2 comes before the first, as '_' is greater than '.'.
        if (a.when != b.when) return a.when > b.when;
        return a.path.filename() > b.path.filename();
    });
    return listings;
}

bool keepReplay(const fs::path& replay, std::string& error) {
    const fs::path kept = replay.parent_path() / keptFolder;
    std::error_code failure;
    fs::create_directories(kept, failure);
    const fs::path target = kept / replay.filename();
    // rename would replace a file already there, so a taken name is refused first.
    if (!failure && fs::exists(target, failure)) {
        error = "cannot keep " + replay.filename().string() + ": kept/ already holds one of that name";
        return false;
    }
    // Each step runs only while failure is clear, so the one message below serves making the
    // folder, looking for the target and moving.
    if (!failure) fs::rename(replay, target, failure);
    if (failure) {
        error = "cannot keep " + replay.filename().string() + ": " + failure.message();
        return false;
    }
    return true;
}

bool deleteReplay(const fs::path& replay, std::string& error) {
    std::error_code failure;
    // A file that is already gone sets no error and counts as deleted.
    fs::remove(replay, failure);
    if (failure) error = "cannot delete " + replay.filename().string() + ": " + failure.message();
    return !failure;
}

std::string listingDate(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

std::string listingLength(double seconds) {
    // Fractions are dropped and negative lengths become 0: 125.9 gives 2:05.
    const long whole = std::max(0L, static_cast<long>(seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}
