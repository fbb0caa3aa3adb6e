/*
 * Sets matches up from the game's settings, checks the fighters, names and display size that
 * result, and checks that nothing of a match is left when it ends or cannot start. Some tests call
 * setUpMatch and tearDownMatch themselves, while others give playMatch a scripted source and
 * compare the log of its calls with the expected order. Everything works on the shared `game`
 * object, so a match has to be torn down before the next one is set up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/bot_squad.h"
#include "match/fighter_names.h"
#include "match/match_start.h"
#include "match/play_match.h"
#include "match_fixture.h"
#include "platform/dynamic_error.h"
#include "world/effect_list.h"
#include "world/item_set.h"
#include "world/level_map.h"
#include "world/particles.h"
#include "world/scoreboard.h"

namespace {

// True while at least one of these objects of a match exists. A teardown or a failed start must
// leave every one of them null.
bool anyMatchObject() {
    return game.levelMap || game.items || game.arsenal || game.effects || game.particles || game.soundBank ||
           game.player1 || game.player2 || game.bots || game.scoreboard;
}

class PlayMatch : public MatchTest {
protected:
    void TearDown() override {
        // The bots serve as the sign of a match still set up, so a test that stopped early is
        // cleaned up here, before the base fixture's teardown, and one that tore down its own
        // match is not torn down twice.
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
        // A skin of -1 leaves a slot empty. Slots 5, 9 and 19 are packed into entries 0, 1 and 2,
        // so skins 4, 0 and 4 become echo, alpha and echo 2.
        game.botSkins.fill(-1);
        game.botSkins[5] = 4;
        game.botSkins[9] = 0;
        game.botSkins[19] = 4;
        setUpMatch(matchStartFromSettings(1));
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
        // The second fighter of one skin takes a number.
        const char* names[] = {"echo", "alpha", "echo 2"};
        for (int j = 0; j < 3; ++j) {
            const Player& bot = *game.bots->entries[j].player;
            // Ids run on from the humans: the bots get 1 to 3 beside one human and 2 to 4 beside
            // two.
            EXPECT_EQ(bot.id, humans + j);
            EXPECT_STREQ(bot.name.data(), names[j]);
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
        setUpMatch(matchStartFromSettings(1));
        ADD_FAILURE() << "no error";
    } catch (const platform::DynamicError& error) {
        EXPECT_NE(std::string(error.what()).find("skin list"), std::string::npos) << error.what();
    }
    // The set-up broke off with an exception, so what it may already have made is released by
    // hand; the fixture's TearDown only tears down a match that has bots.
    releaseLevelObjects();
    game.soundBank.reset();
}

TEST_F(PlayMatch, NumbersTheFightersThatShareANameInIdOrder) {
    game.twoPlayers = 1;
    game.skin1 = 7;
    game.skin2 = 7;
    game.botSkins.fill(-1);
    game.botSkins[0] = 2;
    game.botSkins[3] = 7;
    game.botSkins[4] = 2;
    // In id order the skins are 7, 7, 2, 7, 2, so the count for each name runs across humans and
    // bots alike: hotel, hotel 2, charlie, hotel 3, charlie 2.
    setUpMatch(matchStartFromSettings(1));
    EXPECT_STREQ(player1().name.data(), "hotel");
    EXPECT_STREQ(player2().name.data(), "hotel 2");
    const char* bots[] = {"charlie", "hotel 3", "charlie 2"};
    for (int j = 0; j < 3; ++j) EXPECT_STREQ(game.bots->entries[j].player->name.data(), bots[j]) << j;
    // A name as long as a name may be gives up its end to the number.
    const std::string longest = "abcdefghijklmnopqrs";
    // std::string::copy writes the 19 characters without a terminator, so the name must already
    // hold a zero behind them.
    for (Player* fighter : {&player1(), &player2()}) longest.copy(fighter->name.data(), longest.size());
    numberSharedNames();
    EXPECT_STREQ(player1().name.data(), "abcdefghijklmnopqrs");
    // The space and the digit take two of the 19 places, which leaves the first 17 letters.
    EXPECT_STREQ(player2().name.data(), "abcdefghijklmnopq 2");
}

// A source that logs what the one match loop asks of it: holds the match a few times, then gives a few
// frames, one of them perhaps with Escape.
class ScriptedSource {
public:
    int holdsFirst = 0;
    int frames = 0;
    // Counted from 0, as `given` is, so -1 matches no frame.
    int quitFrame = -1;
    std::string log;
    bool scoreboardAtEnd = false;

    void cannotStart(const platform::DynamicError&) { log += "cannot start;"; }
    void started(FrameLoop& loop) {
        loop.measureSpeed = false;
        log += "started;";
    }
    bool holds(FrameLoop&) {
        // Each call uses up one hold, so the loop has to ask again after every held turn before it
        // gets to an input.
        if (holdsFirst == 0) return false;
        --holdsFirst;
        log += "held;";
        return true;
    }
    bool nextInput(FrameInput& input) {
        if (given == frames) {
            log += "no input;";
            return false;
        }
        // The frame that carries the quit still runs. With quitFrame 1 the second frame is logged,
        // and the end follows without another request for input.
        input.quit = given == quitFrame;
        ++given;
        return true;
    }
    void ran(FrameLoop& loop, const FrameInput&) { log += "frame " + std::to_string(loop.frameCount) + ";"; }
    void end(FrameLoop&) {
        log += "end;";
        // Noted here because the scoreboard is gone by the time playMatch returns.
        scoreboardAtEnd = game.scoreboard != nullptr;
    }

private:
    int given = 0;
};

TEST_F(PlayMatch, TheOneLoopAsksTheSourceForEachFrameAndEndsWithIt) {
    struct Case {
        const char* title;
        int holdsFirst, frames, quitFrame;
        const char* log;
    };
    const Case cases[] = {
        {"frames until the source has none", 0, 2, -1, "started;frame 1;frame 2;no input;end;"},
        {"a held match runs no frame", 2, 1, -1, "started;held;held;frame 1;no input;end;"},
        {"escape in a frame's input ends it", 0, 5, 1, "started;frame 1;frame 2;end;"},
        {"no frame at all", 0, 0, -1, "started;no input;end;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new source for each case, since its count of frames given is private and never goes
        // back to 0.
        ScriptedSource source;
        source.holdsFirst = c.holdsFirst;
        source.frames = c.frames;
        source.quitFrame = c.quitFrame;
        playMatch(matchStartFromSettings(1), source);
        EXPECT_EQ(source.log, c.log);
        // The final table is drawn from the scoreboard, which goes with the match after the end.
        EXPECT_TRUE(source.scoreboardAtEnd);
        EXPECT_FALSE(anyMatchObject());
        EXPECT_EQ(game.displayWidth, 640);
        EXPECT_EQ(game.displayHeight, 400);
    }
}

TEST_F(PlayMatch, ASetUpThatFailsIsTheSourcesToReportAndPlaysNothing) {
    MatchStart start = matchStartFromSettings(1);
    start.levelFile = "base/maps/missing.txt";
    ScriptedSource source;
    // Frames are on offer, so a loop that started in spite of the failure would show up in the
    // log.
    source.frames = 3;
    playMatch(start, source);
    EXPECT_EQ(source.log, "cannot start;");
    EXPECT_FALSE(anyMatchObject());
    EXPECT_EQ(game.displayWidth, 640);
}

}  // namespace
