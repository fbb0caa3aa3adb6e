/*
 * Records short headless matches into a temporary folder, then checks how they are listed, kept,
 * rotated and deleted. The replays are real recordings, so the players, length, level and winner
 * in a listing come from an actual match, while the dates come from the chosen file names. Damaged
 * and foreign files are made afterwards by truncating, copying or writing beside them. The last
 * test needs no game and only checks how lengths are written.
 */
#include "replay/replay_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "replay/replay_folder.h"
#include "replay_fixture.h"
#include "shell/name_list.h"

namespace fs = std::filesystem;

namespace {

class ReplayList : public ::testing::Test {
protected:
    // The name may contain a subfolder such as kept/, so the parent of the path is created first.
    fs::path record(const std::string& name, int humans, int frames, unsigned seed) {
        HeadlessSettings settings;
        settings.humans = humans;
        settings.bots = 2;
        settings.seed = seed;
        const fs::path path = folder / name;
        fs::create_directories(path.parent_path());
        recordMatch(settings, frames, path.string());
        return path;
    }

    static void cutShort(const fs::path& path, std::uintmax_t size) { fs::resize_file(path, size); }

    // The order of these members matters: folder is initialised from base.dir, so base has to be
    // constructed before it.
    TinyBase base;
    HeadlessGame headless;
    fs::path folder = fs::path(base.dir.file("replays"));
};

TEST_F(ReplayList, ListsTheReplaysNewestFirstAmongDamagedForeignAndKeptFiles) {
    const fs::path older = record("20261218-190000-arena.kelvo-replay", 1, 180, 1);
    const fs::path newer = record("20261218-193000-arena.kelvo-replay", 2, 90, 2);
    const fs::path kept = record("kept/20261218-191500-arena.kelvo-replay", 1, 45, 3);
    const fs::path damaged = record("20261218-200000-arena.kelvo-replay", 1, 300, 4);
    // Taking 40 bytes off the end removes the replay's ending but leaves its beginning readable,
    // so it is still listed, with its damage described.
    cutShort(damaged, fs::file_size(damaged) - 40);
    std::ofstream(folder / "20261218-210000-arena.kelvo-replay") << "not a replay at all";
    std::ofstream(folder / "notes.txt") << "mine";
    // The content is a whole replay, but the .part name alone keeps it out of the list.
    fs::copy_file(older, folder / "20261218-220000-arena.kelvo-replay.part");
    fs::create_directories(folder / "20261218-230000-x.kelvo-replay");  // a folder, not a file

    const std::vector<ReplayListing> listings = listReplays(folder);
    ASSERT_EQ(listings.size(), 4u);
    // Kept replays are merged in by date rather than put last. The kept one was recorded after
    // newer but is named 19:15, so an order by file time would swap the two.
    const fs::path order[] = {damaged, newer, kept, older};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(listings[i].path, order[i]) << i;

    const std::string skin = game.skinList->entries[game.skin1].name.data();
    const std::string second = game.skinList->entries[game.skin2].name.data();
    const ReplayListing& two = listings[1];
    EXPECT_EQ(listingDate(two.when), "2026-12-18 19:30");
    EXPECT_EQ(two.level, game.levelList->entries[0].name.data());
    // Only the humans are named; the two bots of the match do not appear.
    EXPECT_EQ(two.players, skin + ", " + second);
    EXPECT_NEAR(two.seconds, 1.0, 1e-6);  // 90 frames at 90 a second
    EXPECT_FALSE(two.winner.empty());
    EXPECT_TRUE(two.damage.empty());
    EXPECT_FALSE(two.kept);

    EXPECT_TRUE(listings[2].kept);
    EXPECT_EQ(listings[3].players, skin);
    EXPECT_NEAR(listings[3].seconds, 2.0, 1e-6);
    // Cut off before its end: it says so, and names no winner.
    EXPECT_FALSE(listings[0].damage.empty());
    EXPECT_TRUE(listings[0].winner.empty());
}

TEST_F(ReplayList, AKeptReplayMovesIntoKeptAndRotationNeverTakesIt) {
    const fs::path first = record("20261218-190000-arena.kelvo-replay", 1, 20, 1);
    std::string error;
    ASSERT_TRUE(keepReplay(first, error)) << error;
    EXPECT_FALSE(fs::exists(first));
    EXPECT_TRUE(fs::exists(folder / "kept" / first.filename()));
    // The minute becomes the tens digit, giving 19:10, 19:20 and 19:30, all later than the kept
    // 19:00.
    for (int minute = 1; minute <= 3; ++minute) {
        record("20261218-19" + std::string(1, '0' + minute) + "000-arena.kelvo-replay", 1, 20, minute);
    }
    replayFolder::keepNewest(folder, 1);
    const std::vector<ReplayListing> listings = listReplays(folder);
    // Rotation leaves only 19:30 in the folder itself. The kept replay is older than all three,
    // yet it neither goes nor counts towards the limit of one.
    ASSERT_EQ(listings.size(), 2u);
    EXPECT_EQ(listings[0].path.filename(), "20261218-193000-arena.kelvo-replay");
    EXPECT_TRUE(listings[1].kept);
    // Keeping it again, or another of its name, is refused with the reason.
    const fs::path again = record("20261218-190000-arena.kelvo-replay", 1, 20, 1);
    EXPECT_FALSE(keepReplay(again, error));
    EXPECT_NE(error.find("already"), std::string::npos) << error;
    // A refused keep leaves the file where it was, so it can still be deleted from there.
    EXPECT_TRUE(fs::exists(again));
    ASSERT_TRUE(deleteReplay(again, error)) << error;
    EXPECT_FALSE(fs::exists(again));
}

TEST(ReplayListText, LengthsAndDates) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Seconds are cut, not rounded, so 59.99 stays 0:59. Minutes run on past an hour: 3725 s is 62
    // times 60 plus 5. Negative lengths show as zero.
    const Case cases[] = {{0.0, "0:00"}, {59.99, "0:59"}, {61.0, "1:01"}, {3725.0, "62:05"}, {-3.0, "0:00"}};
    for (const Case& c : cases) EXPECT_EQ(listingLength(c.seconds), c.text) << c.seconds;
}

}  // namespace
