#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/bot_squad.h"
#include "match/play_match.h"
#include "match_fixture.h"
#include "platform/dynamic_error.h"
#include "world/effect_list.h"
#include "world/item_set.h"
#include "world/level_map.h"
#include "world/particles.h"
#include "world/scoreboard.h"

namespace {

bool anyMatchObject() {
    return game.levelMap || game.items || game.arsenal || game.effects || game.particles || game.soundBank ||
           game.player1 || game.player2 || game.bots || game.scoreboard;
}

class PlayMatch : public MatchTest {
protected:
    void TearDown() override {
        if (game.bots) tearDownMatch();
        MatchTest::TearDown();
    }
};

TEST_F(PlayMatch, MakesTheHumansFirstAndTheBotsInSlotOrderFromTheirSkins) {
    struct Case {
        int twoPlayers;
        int width;
        int height;
    };
    for (const Case c : {Case{0, 320, 200}, Case{1, 640, 400}}) {
        game.twoPlayers = c.twoPlayers;
        game.botSkins.fill(-1);
        game.botSkins[5] = 4;
        game.botSkins[9] = 0;
        game.botSkins[19] = 4;
        setUpMatch();
        const int humans = c.twoPlayers + 1;
        EXPECT_EQ(player1().id, 0);
        EXPECT_STREQ(player1().name.data(), TinyBase::skinName(game.skin1).c_str());
        if (c.twoPlayers == 1) {
            EXPECT_EQ(player2().id, 1);
            EXPECT_STREQ(player2().name.data(), TinyBase::skinName(game.skin2).c_str());
        } else {
            EXPECT_EQ(game.player2, nullptr);
        }
        ASSERT_EQ(game.bots->count, 3);
        const int skins[] = {4, 0, 4};
        for (int j = 0; j < 3; ++j) {
            const Player& bot = *game.bots->entries[j].player;
            EXPECT_EQ(bot.id, humans + j);
            EXPECT_STREQ(bot.name.data(), TinyBase::skinName(skins[j]).c_str());
        }
        EXPECT_EQ(game.displayWidth, c.width);
        EXPECT_EQ(game.displayHeight, c.height);
        EXPECT_EQ(game.items->spawnPointCount, 2);
        tearDownMatch();
        EXPECT_FALSE(anyMatchObject());
    }
}

TEST_F(PlayMatch, RefusesAnIndexOutsideItsList) {
    game.skin1 = 8;  // the tiny list holds eight skins
    try {
        setUpMatch();
        ADD_FAILURE() << "no error";
    } catch (const platform::DynamicError& error) {
        EXPECT_NE(std::string(error.what()).find("skin list"), std::string::npos) << error.what();
    }
    releaseLevelObjects();
    game.soundBank.reset();
}

TEST_F(PlayMatch, ASetUpThatFailsIsReportedAndLeavesTheMenusAsTheyWere) {
    struct Case {
        const char* fault;
        std::function<void(TinyBase&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"an item before the spawn points",
         [](TinyBase& b) { b.dir.write("base/maps/arena.txt", "base/maps/arena.bmp 2 gun 3 9 9 0 west 0 20 190 0\n"); },
         "level description base/maps/arena.txt: item record 2 is a spawn point"},
        {"a missing level picture",
         [](TinyBase& b) { b.dir.write("base/maps/arena.txt", "base/maps/gone.bmp 1 west 0 20 190 0\n"); },
         "could not load image base/maps/gone.bmp"},
        {"a bot's missing skin file", [](TinyBase&) { std::filesystem::remove("base/skins/echo.txt"); },
         "could not open skin file base/skins/echo.txt"},
        {"a skin outside the list", [](TinyBase&) { game.skin1 = 8; }, "no entry 8 in the skin list"},
    };
    for (const Case& c : cases) {
        TinyBase fresh;
        game.skin1 = 7;
        game.botSkins.fill(-1);
        game.botSkins[2] = 4;
        game.levelIndex = 0;
        game.musicEnabled = 1;
        c.arrange(fresh);
        const int skin1 = game.skin1;
        // Should the match start after all, these end it instead of leaving the test waiting.
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
        ::testing::internal::CaptureStderr();
        playMatch();
        const std::string printed = ::testing::internal::GetCapturedStderr();
        platform::clearKeys();
        EXPECT_NE(printed.find(c.message), std::string::npos) << c.fault << ": " << printed;
        EXPECT_FALSE(anyMatchObject()) << c.fault;
        EXPECT_EQ(game.displayWidth, 640) << c.fault;
        EXPECT_EQ(game.displayHeight, 400) << c.fault;
        EXPECT_EQ(game.botSkins[2], 4) << c.fault;
        EXPECT_EQ(game.skin1, skin1) << c.fault;
        EXPECT_EQ(game.levelIndex, 0) << c.fault;
    }
    game.skin1 = 7;
}

TEST_F(PlayMatch, RunsAWholeMatchEndedByEscapeAndLeavesNothingBehind) {
    for (const int twoPlayers : {0, 1}) {
        game.twoPlayers = twoPlayers;
        game.botSkins.fill(-1);
        game.botSkins[0] = 3;
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
        playMatch();
        EXPECT_FALSE(platform::console().keyWaiting());
        platform::clearKeys();
        EXPECT_FALSE(anyMatchObject());
        EXPECT_EQ(game.displayWidth, 640);
        EXPECT_EQ(game.displayHeight, 400);
        // The final table is what the screen shows last.
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, 12, 20), fontInk);
    }
}

}  // namespace
