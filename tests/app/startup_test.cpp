/*
 * Runs the game's start-up code in prepared folders and checks what it leaves in the shared game
 * object. One run lacks its font and must fail, another finds a player's own level in a scratch
 * data folder. The tests share one global state, so a test that changes skins puts the starting
 * values back, and the check of the defaults depends on that. Relative paths such as
 * base/maps/maps.txt are looked up from the current folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "match/play_match.h"
#include "platform/pixel_console.h"
#include "shell/game_state.h"
#include "shell/name_list.h"
#include "support/fixtures.h"
#include "support/scoped_variable.h"
#include "world/item_set.h"

TEST(Entry, MissingMenuFontIsReportedByNameBeforeAnyWindowOpensAndTheRunFails) {
    ScratchDir empty;
    ::testing::internal::CaptureStderr();
    // The lambda ends the life of inEmpty together with the run, before the output is collected
    // and checked.
    const int status = [&] {
        const WorkingFolder inEmpty(empty.file(""));
        return runGame();
    }();
    const std::string printed = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 1);
    EXPECT_NE(printed.find("could not load image base/gfx/menu/police.bmp"), std::string::npos) << printed;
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

TEST(DefaultSkins, AShortSkinListGivesThePlayersItsLastSkin) {
    ScratchDir dir;
    writeBmp(dir.file("preview.bmp"), 320, 200, Rgb{90, 90, 90});
    // The list starts with its count, then gives a name, a picture and a text file for each skin.
    // The three entries share one picture because the test is about indexes.
    const std::string list = dir.write("skins.txt", "3\n"
                                                    "ann " + dir.file("preview.bmp") + " a.txt\n"
                                                    "bob " + dir.file("preview.bmp") + " b.txt\n"
                                                    "cid " + dir.file("preview.bmp") + " c.txt\n");
    struct Case {
        int skin1, skin2, fitted1, fitted2;
    };
    // Three skins have the indexes 0 to 2, so a choice of 7 becomes 2 while 2 stays. In the second
    // case 1 and 0 both fit and must come through unchanged.
    for (const Case c : {Case{7, 2, 2, 2}, Case{1, 0, 1, 0}}) {
        game.skinList = std::make_unique<NameList>(list, 50, 80);
        game.skin1 = c.skin1;
        game.skin2 = c.skin2;
        fitSkinChoicesToList();
        EXPECT_EQ(game.skin1, c.fitted1);
        EXPECT_EQ(game.skin2, c.fitted2);
    }
    // Puts back the skins 7 and 2 that GameStateDefaults expects, in case it runs later in the
    // same process.
    game.skinList.reset();
    game.skin1 = 7;
    game.skin2 = 2;
}

TEST(StartUp, APlayersOwnLevelJoinsTheLevelListAndAMatchLoadsIt) {
    ScratchDir data;
    // Points the data folder at the scratch folder, so start-up looks for the player's levels
    // there and not in the real home.
    const EnvironmentVariable dataHome("XDG_DATA_HOME", data.file("").c_str());
    const std::filesystem::path mine = data.file("kelvo/levels/mine");
    std::filesystem::create_directories(mine);
    // This folder is empty, yet the message expected below complains about its name.
    std::filesystem::create_directories(data.file("kelvo/levels/Broken"));
    // The built-in quarry, its picture named beside its description as a player would.
    std::filesystem::copy_file("base/maps/quarry/level.bmp", mine / "level.bmp");
    std::filesystem::copy_file("base/maps/quarry/preview.bmp", mine / "preview.bmp");
    std::ifstream quarry("base/maps/quarry/level.txt");
    std::string picture;
    // Takes the picture path off the front. The rest of the stream begins with the white space
    // after it, so level.bmp can be written straight before the records without a separator.
    quarry >> picture;
    std::ostringstream records;
    records << quarry.rdbuf();
    // The unnamed stream closes at the end of the statement, so the description is complete on
    // disk before startUp reads it.
    std::ofstream(mine / "level.txt") << "level.bmp" << records.str();

    ::testing::internal::CaptureStderr();
    startUp();
    const std::string printed = ::testing::internal::GetCapturedStderr();
    const NameList& levels = *game.levelList;
    const NameList builtIn("base/maps/maps.txt", 100, 100);
    // One more than the built-in list means that mine was added and Broken was not. The last entry
    // is read next, so the count has to be right first.
    ASSERT_EQ(levels.count, builtIn.count + 1);
    EXPECT_STREQ(levels.entries[levels.count - 1].name.data(), "mine");
    EXPECT_NO_THROW(loadLevelDescription(levels.entries[levels.count - 1].file));
    EXPECT_TRUE(game.levelMap && game.items && game.items->count > 0);
    releaseLevelObjects();
    shutDown();
    EXPECT_NE(printed.find("kelvo: left out " + data.file("kelvo/levels/Broken") + ": its name"), std::string::npos)
        << printed;
}
