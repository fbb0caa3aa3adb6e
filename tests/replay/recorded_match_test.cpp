/*
 * Runs playRecordedMatch from its set-up to its final table and then inspects what is left: the
 * global game state, the screen, the menu message and the replay folder. The call blocks until
 * keys end it, so Escape is queued beforehand and the key that leaves the table is tapped while it
 * runs. XDG_DATA_HOME points into a scratch folder, which keeps each test's replays apart. Since
 * game is global and outlives a test, settings that a test has spoilt are put back at its end.
 */
#include "replay/recorded_match.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <vector>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/bot_squad.h"
#include "match/match_fixture.h"
#include "platform/timer.h"
#include "replay/replay_folder.h"
#include "replay_fixture.h"
#include "support/virtual_pad.h"
#include "world/effect_list.h"
#include "world/item_set.h"
#include "world/level_map.h"
#include "world/particles.h"
#include "world/scoreboard.h"

namespace fs = std::filesystem;

namespace {

// True while the global game holds an object that belongs to a match. An object newly added to a
// match must be listed here too, or its being left behind goes unnoticed.
bool anyMatchObject() {
    return game.levelMap || game.items || game.arsenal || game.effects || game.particles || game.soundBank ||
           game.player1 || game.player2 || game.bots || game.scoreboard;
}

// A directory is listed in no particular order, so the paths are sorted. The tests count on the
// names beginning with their time: the first is the oldest, the last the newest. The folder must
// exist, as the iterator throws otherwise.
std::vector<fs::path> replaysIn(const fs::path& folder) {
    std::vector<fs::path> replays;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) replays.push_back(entry.path());
    std::sort(replays.begin(), replays.end());
    return replays;
}

class RecordedMatch : public MatchTest {
protected:
    // One match as the menus start it, ended at once by Escape, its table left by a press of Space.
    void playEndedByEscape() {
        // Queued before the match starts, so the key is already down in its first frame. No
        // release follows, so Escape stays held.
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
        tapSpaceUntilReturned([] { playRecordedMatch(); });
        // Without this the Escape still held could reach into the next match of the same test.
        platform::clearKeys();
    }

    // The order of these members matters: the two below take their paths from data, which is
    // therefore built first and destroyed last.
    ScratchDir data;
    EnvironmentVariable dataHome{"XDG_DATA_HOME", data.file("").c_str()};
    fs::path folder = fs::path(data.file("")) / "kelvo" / "replays";
};

TEST_F(RecordedMatch, ASetUpThatFailsIsReportedOverTheMenusAndLeavesThemAsTheyWere) {
    struct Case {
        const char* fault;
        std::function<void(TinyBase&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"an item before the spawn points",
         [](TinyBase& b) {
             // Two records, the gun first and the west spawn point second; the message counts from
             // 1 and so names record 2.
             b.dir.write("base/maps/arena.txt", "base/maps/arena.bmp 2 gun 3 9 9 0 west 0 20 190 0\n");
         },
         "level description base/maps/arena.txt: item record 2 is a spawn point"},
        {"a missing level picture",
         [](TinyBase& b) { b.dir.write("base/maps/arena.txt", "base/maps/gone.bmp 1 west 0 20 190 0\n"); },
         "could not load image base/maps/gone.bmp"},
        {"a bot's missing skin file", [](TinyBase&) { fs::remove("base/skins/echo.txt"); },
         "skin file base/skins/echo.txt does not exist"},
        {"a skin outside the list", [](TinyBase&) { game.skin1 = 8; }, "no entry 8 in the skin list"},
    };
    for (const Case& c : cases) {
        // A new content folder for each case, so that a file spoilt or removed by one case is
        // whole again for the next.
        TinyBase fresh;
        game.skin1 = 7;
        game.botSkins.fill(-1);
        // The only bot takes skin 4, the one whose file, echo.txt, the third case removes.
        game.botSkins[2] = 4;
        game.levelIndex = 0;
        game.musicEnabled = 1;
        c.arrange(fresh);
        // Read after the case has made its change, because the last case sets skin1 itself; what
        // counts is that the failed start leaves it alone.
        const int skin1 = game.skin1;
        // Should the match start after all, the Escape and Space end it instead of leaving the test waiting.
        ::testing::internal::CaptureStderr();
        playEndedByEscape();
        const std::string printed = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.fault << ": " << printed;
        // The menu message repeats the printed one without its first seven characters and its
        // last, the line's end: of 60 characters printed, the 52 from position 7 are kept.
        EXPECT_EQ(game.menuMessage.text(), "the match cannot start: " + printed.substr(7, printed.size() - 8))
            << c.fault;
        EXPECT_TRUE(game.menuMessage.showing(platform::nowSeconds())) << c.fault;
        // Dismissed so that the next case cannot pass on this one's message.
        game.menuMessage.dismiss();
        EXPECT_FALSE(anyMatchObject()) << c.fault;
        EXPECT_EQ(game.displayWidth, 640) << c.fault;
        EXPECT_EQ(game.displayHeight, 400) << c.fault;
        EXPECT_EQ(game.botSkins[2], 4) << c.fault;
        EXPECT_EQ(game.skin1, skin1) << c.fault;
        EXPECT_EQ(game.levelIndex, 0) << c.fault;
        // The folder may be absent or empty. Existence is asked first because is_empty throws for
        // a missing path.
        EXPECT_FALSE(fs::exists(folder) && !fs::is_empty(folder)) << c.fault << ": a replay of no match";
    }
    // The last case left 8 here, which is no entry of the list, and later tests share this state.
    game.skin1 = 7;
}

TEST_F(RecordedMatch, RunsAWholeMatchEndedByEscapeAndLeavesNothingBehindButItsReplay) {
    for (const int twoPlayers : {0, 1}) {
        game.twoPlayers = twoPlayers;
        game.botSkins.fill(-1);
        game.botSkins[0] = 3;
        playEndedByEscape();
        EXPECT_FALSE(platform::console().keyWaiting());
        EXPECT_FALSE(anyMatchObject());
        EXPECT_EQ(game.displayWidth, 640);
        EXPECT_EQ(game.displayHeight, 400);
        // The final table is what the screen shows last, on black.
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, 12, 20), fontInk);
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, 300, 190), Rgb{});
    }
    // In order of age, so replay 0 is the match of one human and replay 1 the match of two.
    const std::vector<fs::path> replays = replaysIn(folder);
    ASSERT_EQ(replays.size(), 2u);
    for (std::size_t i = 0; i < replays.size(); ++i) {
        const ReplayFile replay = readOrFail(replays[i].string());
        EXPECT_TRUE(replay.complete) << replay.damage;
        EXPECT_EQ(replay.start.humanCount, static_cast<int>(i) + 1);
        EXPECT_EQ(replay.frames.size(), 1u);  // Escape was down in the first frame
        EXPECT_EQ(replay.start.botSkins[0], "base/skins/" + TinyBase::skinName(3) + ".txt");
        EXPECT_TRUE(replayMatch(replay).matches);
    }
    // The first match of a run starts the sequence where the C library starts it; the next one elsewhere.
    EXPECT_EQ(readOrFail(replays[0].string()).start.seed, 1u);
    EXPECT_NE(readOrFail(replays[1].string()).start.seed, 1u);
}

TEST_F(RecordedMatch, TheTwentyNewestReplaysAreKept) {
    fs::create_directories(folder);
    auto oldName = [](int second) {
        char name[48];
        // The padding to two digits makes the order of the names that of the numbers: 7 gives
        // 20000101-000007-old.kelvo-replay.
        std::snprintf(name, sizeof name, "20000101-0000%02d-old.kelvo-replay", second);
        return std::string(name);
    };
    // Twenty files are there already and the match adds one more, so exactly one must go: number
    // 0. The year 2000 puts all of them before the new replay.
    for (int second = 0; second < 20; ++second) std::ofstream((folder / oldName(second)).string()) << "old";
    playEndedByEscape();
    const std::vector<fs::path> replays = replaysIn(folder);
    ASSERT_EQ(replays.size(), 20u);
    EXPECT_EQ(replays[0].filename().string(), oldName(1));  // the oldest went
    EXPECT_TRUE(readOrFail(replays.back().string()).complete);
}

TEST_F(RecordedMatch, AReplayFolderThatCannotBeMadeLeavesTheMatchUnrecordedWithAMessage) {
    // A plain file holds the name of the parent folder, so the replay folder cannot be created
    // below it.
    std::ofstream(data.file("kelvo")) << "a file where the folder should be";
    testing::internal::CaptureStderr();
    playEndedByEscape();
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("this match is not recorded"), std::string::npos) << messages;
    EXPECT_FALSE(anyMatchObject());
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 12, 20), fontInk);
}

}  // namespace

TEST_F(RecordedMatch, TheTimeAMatchWaitsForAPadIsNotRecorded) {
    resetDevices();
    {
        // The pad exists only inside this block. The first follow sees it there, the second finds
        // it gone, and player 0 is then waiting for a missing pad.
        VirtualPad pad;
        game.devices->follow(1);
    }
    game.devices->follow(1);
    ASSERT_TRUE(game.devices->padMissing(0));
    playEndedByEscape();
    const std::vector<fs::path> replays = replaysIn(folder);
    ASSERT_EQ(replays.size(), 1u);
    const ReplayFile replay = readOrFail(replays[0].string());
    EXPECT_TRUE(replay.complete) << replay.damage;
    EXPECT_EQ(replay.frames.size(), 0u) << "Escape ended the match while it waited";
    EXPECT_TRUE(replayMatch(replay).matches);
    resetDevices();
}

namespace {

// A match ended at once by Escape whose final table is left by R, pressed once the replay is written; the
// replay is taken away first when `takeAway`.
void playAndWatchAgain(const fs::path& folder, bool takeAway) {
    using namespace std::chrono_literals;
    std::error_code error;
    // Leaves no earlier replay, so the first file the thread finds belongs to this match.
    fs::remove_all(folder, error);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    std::atomic<bool> returned = false;
    // The keys come from a second thread because playRecordedMatch does not return until the final
    // table is left.
    std::thread player([&] {
        for (int wait = 0; wait < 500 && !returned; ++wait) {
            // Polls for up to 5 seconds (500 times 10 ms). A file with any other extension does
            // not count as the written replay.
            if (fs::exists(folder, error) && !replaysIn(folder).empty() &&
                replaysIn(folder).front().extension() == ".kelvo-replay") {
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        if (takeAway) {
            for (const fs::path& replay : replaysIn(folder)) fs::remove(replay);
        }
        // R is tapped repeatedly, as the table may not be up yet at the first press; 100 taps of
        // 60 ms make about 6 seconds at most.
        for (int tap = 0; tap < 100 && !returned; ++tap) {
            pushKey(SDL_KEYDOWN, SDL_SCANCODE_R);
            std::this_thread::sleep_for(30ms);
            pushKey(SDL_KEYUP, SDL_SCANCODE_R);
            std::this_thread::sleep_for(30ms);
        }
    });
    playRecordedMatch();
    // Tells the thread to stop tapping. It must be joined before this function ends, because it
    // uses the local variables by reference.
    returned = true;
    player.join();
    platform::clearKeys();
}

int blackPixels(const Image& picture) {
    int black = 0;
    // Three bytes make a pixel, and only one with all three at zero counts as black.
    for (std::size_t i = 0; i < picture.byteCount(); i += 3) {
        black += picture.bytes[i] == 0 && picture.bytes[i + 1] == 0 && picture.bytes[i + 2] == 0;
    }
    return black;
}

}  // namespace

TEST_F(RecordedMatch, RWatchesTheMatchJustEndedAgainFromItsFinalTable) {
    // Its replay is played: a frame of the match is what the screen shows last, not the table on black
    // (Escape, still held, leaves the replay after its first frame).
    playAndWatchAgain(folder, false);
    EXPECT_FALSE(game.menuMessage.showing(platform::nowSeconds())) << game.menuMessage.text();
    // The limit is 32000 pixels, half of 320 by 200: the table on its black ground would exceed
    // it, a drawn level does not.
    EXPECT_LT(blackPixels(*game.screen), 320 * 200 / 2);
    EXPECT_FALSE(anyMatchObject());
    EXPECT_EQ(game.displayWidth, 640);
    // It is the replay just written that R asks for: taken away, the menus say that it cannot be opened.
    playAndWatchAgain(folder, true);
    const std::string message = game.menuMessage.text();
    // Only the beginning is compared, since the replay's file name follows the folder.
    EXPECT_EQ(message.rfind("the replay cannot be watched: cannot open " + folder.string(), 0), 0u) << message;
    game.menuMessage.dismiss();
}
