/*
 * Checks how the game starts: runGame in an empty folder must report the missing picture and leave
 * the console closed, and the global game must hold its first-run values. The second test reads
 * that shared object as it stands, so a test that changes these fields has to put them back.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/pixel_console.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "support/fixtures.h"

TEST(Entry, MissingMenuFontIsReportedBeforeAnyWindowOpens) {
    ScratchDir empty;
    ::testing::internal::CaptureStderr();
    // The lambda ends the folder change before the checks and before the scratch folder is
    // removed.
    const int status = [&] {
        const WorkingFolder inEmpty(empty.file(""));
        return runGame();
    }();
    const std::string printed = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 0);
    EXPECT_NE(printed.find("could not load image"), std::string::npos) << printed;
    EXPECT_FALSE(platform::console().isOpen());
    EXPECT_EQ(game.menuFont, nullptr);
}

TEST(GameStateDefaults, MatchTheFirstRunOfTheGame) {
    const GameState& fresh = game;
    EXPECT_EQ(fresh.skill, 2);
    EXPECT_EQ(fresh.bloodAmount, 1);
    EXPECT_EQ(fresh.wormsMode, 1);
    EXPECT_EQ(fresh.windowed, 0);
    EXPECT_EQ(fresh.musicEnabled, 1);
    EXPECT_EQ(fresh.twoPlayers, 0);
    EXPECT_EQ(fresh.skin1, 7);
    EXPECT_EQ(fresh.skin2, 2);
    EXPECT_EQ(fresh.levelIndex, 0);
    for (int slot : fresh.botSkins) EXPECT_EQ(slot, -1);
    EXPECT_EQ(fresh.nightmare, 0);
    EXPECT_EQ(fresh.displayWidth, 640);
    EXPECT_EQ(fresh.displayHeight, 400);
}
