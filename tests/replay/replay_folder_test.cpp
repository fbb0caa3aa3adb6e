/*
 * Exercises the replay folder's rules on real files in scratch directories: where the folder lies,
 * how a new replay is named and which files rotation removes. The rotation tests share one
 * pattern: fill a folder with small dummy files, call keepNewest, then compare the sorted
 * directory listing with a sorted list of expected names. The files hold only a word or a letter,
 * so names alone decide what is counted and what goes first.
 */
#include "replay/replay_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "replay_fixture.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives entries in no particular order, so both this list and the expected
    // one are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

// Minute 5 gives 20261218-190500-arena.kelvo-replay. The zero padding keeps the order of names the
// same as the order of times.
std::string replayName(int minute) {
    char name[64];
    std::snprintf(name, sizeof name, "20261218-19%02d00-arena.kelvo-replay", minute);
    return name;
}

TEST(ReplayFolder, LiesInTheDataFolderOrElseUnderHome) {
    struct Case {
        const char* dataHome;
        const char* home;
        std::string folder;
    };
    // A relative XDG_DATA_HOME counts as unset and falls back to HOME, and so does an empty one.
    // With no absolute path in either variable the location is an empty path, which callers have
    // to expect.
    const Case cases[] = {
        {"/data", "/home/ann", "/data/kelvo/replays"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/kelvo/replays"},
        {nullptr, "/home/ann", "/home/ann/.local/share/kelvo/replays"},
        {"", "/home/ann", "/home/ann/.local/share/kelvo/replays"},
        {nullptr, nullptr, ""},
        {nullptr, "home", ""},
    };
    for (const Case& c : cases) {
        // Both variables are set or unset for every row, so the environment the tests are started
        // from cannot decide the result.
        EnvironmentVariable data("XDG_DATA_HOME", c.dataHome);
        EnvironmentVariable home("HOME", c.home);
        EXPECT_EQ(replayFolder::location().string(), c.folder)
            << (c.dataHome ? c.dataHome : "(unset)") << ", " << (c.home ? c.home : "(unset)");
    }
}

TEST(ReplayFolder, NamesAReplayByDateTimeAndLevelWithoutTakingAnotherFilesName) {
    ScratchDir dir;
    const fs::path folder = dir.file("");
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 stand for December 2026.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 18;
    when.tm_hour = 19;
    when.tm_min = 5;
    when.tm_sec = 9;
    // -1 lets mktime work out whether daylight saving applies, so the hour 19 stays 19 in the
    // local time zone.
    when.tm_isdst = -1;
    const std::time_t time = std::mktime(&when);
    const fs::path first = replayFolder::newReplayPath(folder, "the pit/../2", time);
    // Each unsafe character becomes one underscore: the space gives one, and the four characters
    // of "/../" give four. The level name can therefore never add a folder to the path.
    EXPECT_EQ(first.filename().string(), "20261218-190509-the_pit____2.kelvo-replay");
    // The name only counts as taken once a file of that name exists, so it must be written before
    // the second call, which then adds _2.
    std::ofstream(first.string()) << "taken";
    const fs::path second = replayFolder::newReplayPath(folder, "the pit/../2", time);
    EXPECT_EQ(second.filename().string(), "20261218-190509-the_pit____2_2.kelvo-replay");
    // '.' sorts before '_', so the plain name comes ahead of the one ending in _2.
    EXPECT_LT(first, second);  // so the later one is also kept longer
}

TEST(ReplayFolder, KeepsTheNewestReplaysAndNothingElseIsTouched) {
    ScratchDir dir;
    const fs::path folder = dir.file("");
    for (int minute = 0; minute < 24; ++minute) std::ofstream((folder / replayName(minute)).string()) << "r";
    // A match cut off counts as a replay too; other files are not the game's to remove.
    std::ofstream((folder / (replayName(24) + ".part")).string()) << "r";
    std::ofstream((folder / "notes.txt").string()) << "mine";
    // A directory with the replay ending must survive the rotation as well.
    fs::create_directory(folder / "old.kelvo-replay");
    replayFolder::keepNewest(folder, 20);
    std::vector<std::string> expected;
    // 24 finished replays and one .part make 25 that count. Keeping 20 drops the five oldest,
    // minutes 0 to 4, and leaves 19 finished ones beside the .part.
    for (int minute = 5; minute < 24; ++minute) expected.push_back(replayName(minute));
    expected.push_back(replayName(24) + ".part");
    expected.push_back("notes.txt");
    expected.push_back("old.kelvo-replay");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
}

TEST(ReplayFolder, OnlyItsOwnDateStampedNamesAreCountedAndTheyGoOldestFirst) {
    ScratchDir dir;
    const fs::path folder = dir.file("");
    std::vector<std::string> foreign;
    for (int round = 0; round < 20; ++round) {
        char name[64];
        std::snprintf(name, sizeof name, "tournament-round-%02d.kelvo-replay", round);
        foreign.push_back(name);
    }
    // Each name misses the pattern in one way: a time of four digits, a character before the date,
    // an empty level, a space in the level, and something other than .part after the ending.
    for (const std::string name : {"20261218-1900-arena.kelvo-replay", "x20261218-190000-arena.kelvo-replay",
                                   "20261218-190000-.kelvo-replay", "20261218-190000-are na.kelvo-replay",
                                   "20261218-190000-arena.kelvo-replay.old"}) {
        foreign.push_back(name);
    }
    for (const std::string& name : foreign) std::ofstream((folder / name).string()) << "theirs";
    // The same second twice: _2 and then _10 came later than the first; the order of names would put _10
    // before _2.
    const std::vector<std::string> own = {
        "20261218-190000-arena.kelvo-replay",    "20261218-190000-arena_2.kelvo-replay",
        "20261218-190000-arena_10.kelvo-replay", "20261219-080000-pit.kelvo-replay.part",
        "20261219-080001-a_b-c.kelvo-replay",
    };
    for (const std::string& name : own) std::ofstream((folder / name).string()) << "ours";
    // Five names count, so the plain one and _2 go. Sorting by plain text would have removed _10
    // and kept _2.
    replayFolder::keepNewest(folder, 3);
    std::vector<std::string> expected = foreign;
    expected.insert(expected.end(), own.end() - 3, own.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
    // The newest of a new match and a foreign name never leave together.
    replayFolder::keepNewest(folder, 1);
    // The 25 foreign names neither disappear nor use up the single place, which goes to the newest
    // own replay.
    expected = foreign;
    expected.push_back(own.back());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(folder), expected);
}

}  // namespace
