/*
 * Runs the replay viewer from start to finish and checks what it leaves behind. One test watches a
 * short recording while space is tapped, then looks at the last picture and the player's settings.
 * The other hands over files that cannot be watched and expects an error naming the file, with no
 * match left set up.
 */
#include "replay/watch_replay.h"

#include <gtest/gtest.h>

#include "match/match_fixture.h"
#include "platform/dynamic_error.h"
#include "replay_fixture.h"
#include "world/scoreboard.h"

namespace {

using WatchReplay = MatchTest;

TEST_F(WatchReplay, PlaysToTheFinalTableAndGivesThePlayerTheirOwnSettingsBack) {
    const std::string path = base.dir.file("watched.kelvo-replay");
    HeadlessSettings settings;
    settings.humans = 2;
    settings.bots = 1;
    settings.skill = 3;
    settings.blood = false;
    recordMatch(settings, 40, path);
    // These differ from the recorded match in skill, blood and number of players, so a setting
    // left over from the replay would show below.
    game.skill = 1;
    game.bloodAmount = 1;
    game.twoPlayers = 0;
    game.musicEnabled = 1;
    // Each press pauses or goes on while the frames run, and one held at the final table leaves it.
    tapSpaceUntilReturned([&] { watchReplay(path); });
    // The match's own objects must be gone after watching, while the screen still holds the last
    // picture drawn.
    EXPECT_EQ(game.scoreboard, nullptr);
    EXPECT_EQ(game.player1, nullptr);
    EXPECT_EQ(game.displayWidth, 640);
    // A pixel of text ink here shows that the final table was the last thing drawn.
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 12, 20), fontInk);
    EXPECT_EQ(game.skill, 1);
    EXPECT_EQ(game.bloodAmount, 1);
    EXPECT_EQ(game.twoPlayers, 0);
    EXPECT_EQ(game.musicEnabled, 1);
    EXPECT_FALSE(game.pacedFrames);  // as the headless game had it
}

TEST_F(WatchReplay, RefusesWhatCannotBeWatchedAndSaysWhy) {
    const std::string botsOnly = base.dir.file("bots.kelvo-replay");
    HeadlessSettings settings;
    // With no human there is no player whose view could be shown, though the file itself is a
    // valid replay.
    settings.humans = 0;
    settings.bots = 2;
    recordMatch(settings, 10, botsOnly);
    const std::string text = base.dir.write("text.kelvo-replay", "hello");
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {botsOnly, botsOnly + " is a match of bots only, with no view to watch"},
        {text, text + " is not a Kelvo replay"},
        {base.dir.file("none.kelvo-replay"), "cannot open " + base.dir.file("none.kelvo-replay")},
    };
    for (const Case& c : cases) {
        try {
            watchReplay(c.path);
            // Reached only if nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.path << " was played";
        } catch (const platform::DynamicError& error) {
            // Only the beginning is compared, so the message may go on with further detail.
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
        }
        // A refusal must leave no player behind, or the next case would start with the remains of
        // this one.
        EXPECT_EQ(game.player1, nullptr);
    }
}

}  // namespace
