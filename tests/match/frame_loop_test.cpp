#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "audio/sound_bank.h"
#include "fighters/bot_squad.h"
#include "match/frame_loop.h"
#include "match/state_hash.h"
#include "match_fixture.h"
#include "world/effect_list.h"
#include "world/item_set.h"
#include "world/level_map.h"
#include "world/scoreboard.h"

namespace {

constexpr int shotgunItem = 2;          // the third record of the tiny level
constexpr float leftFloorX = 300.0f;    // views from here show only the red half
constexpr float rightFloorX = 1200.0f;  // and from here only the blue half

// Where a view's top-left corner lies in the level for a fighter standing on the floor at x.
int cameraXFor(float x) { return static_cast<int>(x) - 160; }
constexpr int floorCameraY = floorRow - 100;

bool quarterIsBlack(const Image& frame, int left, int top) {
    for (int y = top; y < top + 200; ++y) {
        for (int x = left; x < left + 320; ++x) {
            if (!(pixelAt(frame, x, y) == Rgb{})) return false;
        }
    }
    return true;
}

using SplitScreen = MatchTest;

TEST_F(SplitScreen, ShowsPlayerOneBottomRightAndPlayerTwoTopLeftAndKeepsTheOtherQuartersBlack) {
    FrameLoop& loop = start(2);
    standAt(player1(), leftFloorX, floorRow);
    standAt(player2(), rightFloorX, floorRow);
    for (int frame = 0; frame < 5; ++frame) {
        loop.runFrame(liveFrameInput());
        const Image& shown = loop.presentedFrame();
        ASSERT_EQ(&shown, &loop.splitFrame);
        EXPECT_EQ(viewPixel(shown, 320, 200, 300, 50),
                  levelPixel(cameraXFor(leftFloorX) + 300, floorCameraY + 50));
        EXPECT_EQ(viewPixel(shown, 0, 0, 300, 50),
                  levelPixel(cameraXFor(rightFloorX) + 300, floorCameraY + 50));
        EXPECT_TRUE(quarterIsBlack(shown, 320, 0));
        EXPECT_TRUE(quarterIsBlack(shown, 0, 200));
    }
}

// Each view is drawn straight into its quarter, with the split frame's row length: the quarter's edges show
// the level where they should, and the screen, which no view passes through, keeps what it held.
TEST_F(SplitScreen, DrawsEachViewIntoItsQuarterToItsEdgesAndLeavesTheScreenAlone) {
    FrameLoop& loop = start(2);
    standAt(player1(), leftFloorX, floorRow);
    standAt(player2(), rightFloorX, floorRow);
    for (std::size_t i = 0; i < game.screen->byteCount(); ++i) game.screen->bytes[i] = static_cast<std::uint8_t>(i * 13);
    const Image before = [] {
        Image copy(320, 200);
        game.screen->copyTo(copy);
        return copy;
    }();
    loop.runFrame(liveFrameInput());
    EXPECT_EQ(std::memcmp(before.bytes.get(), game.screen->bytes.get(), before.byteCount()), 0);
    struct Quarter {
        int left, top;
        float fighterX;
    };
    for (const Quarter& q : {Quarter{320, 200, leftFloorX}, Quarter{0, 0, rightFloorX}}) {
        for (const auto& [x, y] : {std::pair{319, 0}, std::pair{319, 199}, std::pair{0, 100}, std::pair{200, 199}}) {
            EXPECT_EQ(viewPixel(loop.splitFrame, q.left, q.top, x, y),
                      levelPixel(cameraXFor(q.fighterX) + x, floorCameraY + y))
                << "view at " << q.left << ", " << q.top << ", pixel " << x << ", " << y;
        }
    }
}

TEST_F(SplitScreen, DrawsEachViewersOwnFighterOverTheOtherHuman) {
    FrameLoop& loop = start(2);
    standAt(player1(), leftFloorX, floorRow);
    standAt(player2(), leftFloorX, floorRow);
    loop.runFrame(liveFrameInput());
    // Both stand at view column 160 with their feet on view row 100.
    EXPECT_EQ(viewPixel(loop.splitFrame, 320, 200, 170, 80), skinColour(game.skin1));
    EXPECT_EQ(viewPixel(loop.splitFrame, 0, 0, 170, 80), skinColour(game.skin2));
}

using OnePlayerFrame = MatchTest;

TEST_F(OnePlayerFrame, PresentsTheScreenItself) {
    FrameLoop& loop = start(1);
    standAt(player1(), leftFloorX, floorRow);
    loop.runFrame(liveFrameInput());
    ASSERT_EQ(&loop.presentedFrame(), game.screen.get());
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 300, 50),
              levelPixel(cameraXFor(leftFloorX) + 300, floorCameraY + 50));
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 170, 80), skinColour(game.skin1));
}

TEST_F(OnePlayerFrame, PlacesTheCameraBeforeTheViewerMoves) {
    FrameLoop& loop = start(1);
    standAt(player1(), leftFloorX, 400.0f);  // in the air: it falls during the frame
    loop.runFrame(liveFrameInput());
    EXPECT_GT(player1().y, 400.0f);
    EXPECT_EQ(game.levelMap->cameraX, 300 - 160);
    EXPECT_EQ(game.levelMap->cameraY, 400 - 100);
}

TEST_F(OnePlayerFrame, ShowsTheHudWhileTheViewerHoldsAWeaponAndTheTopFiveOtherwise) {
    struct Case {
        int weapon;
        bool tableShown;
    };
    for (const Case c : {Case{noWeapon, true}, Case{0, false}}) {
        FrameLoop& loop = start(1);
        standAt(player1(), leftFloorX, floorRow);
        player1().inventory.weapon = c.weapon;
        loop.runFrame(liveFrameInput());
        const int left = cameraXFor(leftFloorX);
        // Inside the first name of the table, and inside the health digits of the HUD.
        const Rgb inName = c.tableShown ? fontInk : levelPixel(left + 12, floorCameraY + 20);
        const Rgb inHealth = c.tableShown ? levelPixel(left + 250, floorCameraY + 185) : fontInk;
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, 12, 20), inName) << "weapon " << c.weapon;
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, 250, 185), inHealth) << "weapon " << c.weapon;
    }
}

TEST_F(OnePlayerFrame, DarkensTheViewAtNightmareButNotItsText) {
    for (const int skill : {2, 3}) {
        FrameLoop& loop = start(1, 0, skill);
        standAt(player1(), leftFloorX, floorRow);
        loop.runFrame(liveFrameInput());
        const Rgb corner = skill == 3 ? Rgb{} : levelPixel(cameraXFor(leftFloorX) + 2, floorCameraY + 2);
        EXPECT_NE(levelPixel(cameraXFor(leftFloorX) + 2, floorCameraY + 2), Rgb{});
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, 2, 2), corner) << "skill " << skill;
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, 12, 20), fontInk) << "skill " << skill;
    }
}

// The darkness pass leaves a view's outermost pixels black; the views of later frames, lit into the buffer
// an earlier view was drawn in, must keep them black too.
TEST_F(SplitScreen, KeepsTheBorderOfEveryNightmareViewBlackFrameAfterFrame) {
    FrameLoop& loop = start(2, 0, 3);
    standAt(player1(), leftFloorX, floorRow);
    standAt(player2(), rightFloorX, floorRow);
    for (int frame = 0; frame < 4; ++frame) {
        loop.runFrame(liveFrameInput());
        for (const auto& [left, top] : {std::pair{320, 200}, std::pair{0, 0}}) {
            int lit = 0;
            for (int x = 0; x < 320; ++x) {
                lit += !(viewPixel(loop.presentedFrame(), left, top, x, 0) == Rgb{});
                lit += !(viewPixel(loop.presentedFrame(), left, top, x, 199) == Rgb{});
            }
            for (int y = 0; y < 200; ++y) {
                lit += !(viewPixel(loop.presentedFrame(), left, top, 0, y) == Rgb{});
                lit += !(viewPixel(loop.presentedFrame(), left, top, 319, y) == Rgb{});
            }
            EXPECT_EQ(lit, 0) << "frame " << frame << ", view at " << left << ", " << top;
        }
    }
}

using FrameOrder = MatchTest;

TEST_F(FrameOrder, AdvancesItemsOncePerViewButTheWorldOncePerFrame) {
    float itemTimer[2] = {};
    double effectFrame[2] = {};
    for (int humans = 1; humans <= 2; ++humans) {
        FrameLoop& loop = start(humans);
        game.items->records[shotgunItem].timer = 10.0f;
        game.effects->spawn(700, 500, 0);
        loop.runFrame(liveFrameInput());
        itemTimer[humans - 1] = game.items->records[shotgunItem].timer;
        ASSERT_EQ(game.effects->count, 1);
        effectFrame[humans - 1] = game.effects->records[0].frame;
    }
    EXPECT_EQ(itemTimer[0], 9.0f);
    EXPECT_EQ(itemTimer[1], 8.0f);
    EffectList once("base/effects/effect.bmp");
    once.spawn(700, 500, 0);
    once.update();
    EXPECT_EQ(effectFrame[0], once.records[0].frame);
    EXPECT_EQ(effectFrame[1], once.records[0].frame);
}

TEST_F(FrameOrder, PlaysTheStartSoundInTheFirstFrameAndEmptiesTheQueueEveryFrame) {
    FrameLoop& loop = start(2, 3);
    ASSERT_EQ(game.soundBank->requestCount, 1);
    EXPECT_EQ(game.soundBank->requests[0].sound, sound::matchStart);
    EXPECT_LT(game.soundBank->requests[0].x, 0);
    for (int frame = 0; frame < 20; ++frame) {
        loop.runFrame(liveFrameInput());
        if (frame == 0) {
            EXPECT_GE(loop.soundRequestsPlayed, 1);
        }
        EXPECT_EQ(game.soundBank->requestCount, 0);
    }
}

TEST_F(FrameOrder, FinishesTheFrameInWhichEscapeIsSeenAndThenStops) {
    FrameLoop& loop = start(1, 2);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(loop.running());
    loop.runFrame(liveFrameInput());
    EXPECT_FALSE(loop.running());
    EXPECT_EQ(loop.quitRequested, 1);
    // The steps after the key test still ran: sounds played and emptied, the frame counted.
    EXPECT_EQ(game.soundBank->requestCount, 0);
    EXPECT_EQ(loop.frameCount, 1);
}

TEST_F(FrameOrder, StopsAfterTheFrameThatReachesTheFragLimit) {
    FrameLoop& loop = start(1, 1);
    for (int i = 0; i < Scoreboard::fragLimit - 1; ++i) game.scoreboard->addFrags(player1().id, 1);
    ASSERT_TRUE(loop.running());
    game.scoreboard->addFrags(player1().id, 1);
    EXPECT_FALSE(loop.running());
}

using EndScreen = MatchTest;

TEST_F(EndScreen, ShowsTheFinalTableOnAClearedScreen) {
    FrameLoop& loop = start(1);
    loop.runFrame(liveFrameInput());
    loop.showEndScreen();
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 12, 20), fontInk);
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 300, 190), Rgb{});
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 170, 80), Rgb{});
    EXPECT_EQ(&loop.presentedFrame(), game.screen.get());
}

TEST_F(EndScreen, CentresTheTableInTheSplitFrameOfATwoPlayerMatch) {
    FrameLoop& loop = start(2);
    loop.runFrame(liveFrameInput());
    loop.showEndScreen();
    const Image& shown = loop.presentedFrame();
    ASSERT_EQ(&shown, &loop.splitFrame);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) {
            const bool centre = x >= 160 && x < 480 && y >= 100 && y < 300;
            const Rgb expected = centre ? pixelAt(*game.screen, x - 160, y - 100) : Rgb{};
            ASSERT_EQ(pixelAt(shown, x, y), expected) << x << ", " << y;
        }
    }
    EXPECT_EQ(pixelAt(shown, 160 + 12, 100 + 20), fontInk);
}

TEST_F(EndScreen, ReturnsOnceSpaceIsDownAndReleasesTheScoreboard) {
    FrameLoop& loop = start(1);
    loop.showEndScreen();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    loop.finish();
    EXPECT_EQ(game.scoreboard, nullptr);
}

class SpeedNormalisation : public ::testing::Test {
protected:
    void TearDown() override {
        game.targetRate = 90.0;
        game.speedFactor = 3.0f;
    }
};

TEST_F(SpeedNormalisation, TurnsTheFramesOfTheMeasuringWindowIntoSpeedFactor) {
    struct Case {
        double targetRate;
        int framesBefore;
        double seconds;
        float speedFactor;
        int framesAfter;
        double secondsAfter;
    };
    const Case cases[] = {
        {90.0, 17, 0.4, 2.0f, 18, 0.4},    // 45 frames a second at skill 2
        {90.0, 44, 0.5, 1.0f, 45, 0.5},    // half a second does not yet close the window
        {100.0, 59, 0.6, 1.0f, 0, 0.0},    // past it the window starts again
        {90.0, 0, 0.02, 1.8f, 1, 0.02},    // just after a restart: one frame's own rate
        {70.0, 349, 0.5, 0.1f, 350, 0.5},  // fast machines step less
        {90.0, 5, 0.0, 2.5f, 6, 0.0},      // no time gone: speedFactor is kept
        {90.0, 9, 0.4, 3.0f, 10, 0.4},     // 25 frames a second: held at 3
        {90.0, 0, 1.5, 3.0f, 0, 0.0},      // the frame after a stall: held at 3
    };
    for (const Case& c : cases) {
        FrameLoop loop;
        game.targetRate = c.targetRate;
        game.speedFactor = 2.5f;
        loop.frameTimer.stop();
        loop.frameTimer.set(c.seconds);
        loop.frameCount = c.framesBefore;
        loop.normaliseSpeed();
        EXPECT_FLOAT_EQ(game.speedFactor, c.speedFactor) << c.framesBefore << " frames in " << c.seconds;
        EXPECT_EQ(loop.frameCount, c.framesAfter) << c.framesBefore << " frames in " << c.seconds;
        EXPECT_DOUBLE_EQ(loop.frameTimer.time(), c.secondsAfter);
    }
}

class StandInClock {
public:
    StandInClock() { platform::useStandInClock(true); }
    ~StandInClock() { platform::useStandInClock(false); }
    StandInClock(const StandInClock&) = delete;
    StandInClock& operator=(const StandInClock&) = delete;
};

// The pacer's and the measuring's arithmetic on a clock that only the pacer's sleeps move on: every frame
// then takes exactly its slot, and a paced match runs at speedFactor 1 from its first frame. A frame measured
// without its wait, or a first slot or measuring window that began before the match, would give another
// rate and another factor.
TEST_F(OnePlayerFrame, PacedFramesRunAtTheSteadySpeedFromTheFirst) {
    struct Case {
        double targetRate;
        double beforeBegin;  // seconds between making the loop and beginning the match
    };
    for (const Case c : {Case{90.0, 0.0}, Case{70.0, 0.004}, Case{10.0, 0.05}}) {
        SCOPED_TRACE(c.targetRate);
        const StandInClock clock;
        FrameLoop& loop = start(1);
        game.pacedFrames = true;
        game.targetRate = c.targetRate;
        loop.measureSpeed = true;
        platform::sleepSeconds(c.beforeBegin);
        loop.begin();
        for (int frame = 0; frame < 2 * c.targetRate; ++frame) {
            ASSERT_FLOAT_EQ(game.speedFactor, 1.0f) << "frame " << frame + 1;
            loop.runFrame(liveFrameInput());
        }
        game.pacedFrames = false;
    }
}

TEST_F(SpeedNormalisation, LeavesAFixedSpeedFactorAlone) {
    FrameLoop loop;
    loop.measureSpeed = false;
    game.speedFactor = 1.25f;
    loop.frameTimer.stop();
    loop.frameTimer.set(0.25);
    loop.normaliseSpeed();
    EXPECT_EQ(game.speedFactor, 1.25f);
    EXPECT_EQ(loop.frameCount, 1);
}

}  // namespace

namespace {

void tap(SDL_Scancode key) {
    pushKey(SDL_KEYDOWN, key);
    pushKey(SDL_KEYUP, key);
}

std::vector<float> fighterPlaces() {
    std::vector<float> places = {game.player1->x, game.player1->y};
    for (int i = 0; i < game.bots->count; ++i) {
        places.push_back(game.bots->entries[i].player->x);
        places.push_back(game.bots->entries[i].player->y);
    }
    return places;
}

std::vector<std::uint8_t> bytesOf(const Image& image) {
    return {image.bytes.get(), image.bytes.get() + image.byteCount()};
}

}  // namespace

using Pause = MatchTest;

TEST_F(Pause, HoldsTheFrameTheTimerAndTheSoundsUntilPressedAgain) {
    for (const SDL_Scancode key : {SDL_SCANCODE_P, SDL_SCANCODE_PAUSE}) {
        SCOPED_TRACE(key);
        FrameLoop& loop = start(1, 3);
        standAt(player1(), leftFloorX, floorRow);
        player1().control.firing = 0;
        liveFrame(loop);
        EXPECT_NE(viewPixel(*game.screen, 0, 0, 135, 60), fontInk);
        tap(key);
        liveFrame(loop);
        ASSERT_TRUE(loop.paused);
        const std::vector<float> places = fighterPlaces();
        const int frames = loop.frameCount;
        const double heldTime = loop.frameTimer.time();
        const std::vector<std::uint8_t> shown = bytesOf(loop.presentedFrame());
        // "paused" over the view, above its middle.
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, 135, 60), fontInk);
        for (int frame = 0; frame < 5; ++frame) {
            SDL_Delay(2);
            liveFrame(loop);
            EXPECT_EQ(fighterPlaces(), places);
            EXPECT_EQ(loop.frameCount, frames);
            EXPECT_EQ(loop.frameTimer.time(), heldTime);
            EXPECT_EQ(game.soundBank->requestCount, 0);
            EXPECT_TRUE(bytesOf(loop.presentedFrame()) == shown);
        }
        tap(key);
        liveFrame(loop);
        EXPECT_FALSE(loop.paused);
        EXPECT_EQ(loop.frameCount, frames + 1);
        // The timer runs on from where it was held, not from the time that passed meanwhile.
        EXPECT_GE(loop.frameTimer.time(), heldTime);
        EXPECT_TRUE(loop.running());
    }
}

// Escape in the pause menu leaves it as "resume" does; in a running match it ends the match at once, but
// not the Escape that left the menu while it is still held.
TEST_F(Pause, EscapeLeavesTheMenuAndInARunningMatchEndsIt) {
    FrameLoop& loop = start(1);
    tap(SDL_SCANCODE_P);
    liveFrame(loop);
    ASSERT_TRUE(loop.paused);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    liveFrame(loop);
    EXPECT_FALSE(loop.paused);
    for (int frame = 0; frame < 3; ++frame) liveFrame(loop);
    EXPECT_TRUE(loop.running());
    pushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    liveFrame(loop);
    EXPECT_TRUE(loop.running());
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    liveFrame(loop);
    EXPECT_FALSE(loop.running());
}

TEST_F(Pause, TheMenuResumesShowsTheKeysAndAsksAgainBeforeEndingTheMatch) {
    const struct {
        std::vector<SDL_Scancode> keys;  // after P
        bool paused, asking, keyCards, running;
    } cases[] = {
        {{SDL_SCANCODE_SPACE}, false, false, false, true},
        {{SDL_SCANCODE_RETURN}, false, false, false, true},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_SPACE}, true, false, true, true},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_SPACE, SDL_SCANCODE_A}, true, false, false, true},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_SPACE}, true, true, false, true},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_KP_ENTER}, true, true, false, true},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_SPACE, SDL_SCANCODE_ESCAPE}, true, false, false, true},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_SPACE, SDL_SCANCODE_X}, true, true, false, true},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE}, true, true, false, false},
        {{SDL_SCANCODE_DOWN, SDL_SCANCODE_P}, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "keys " << c.keys.size() << ", last " << c.keys.back());
        FrameLoop& loop = start(1);
        liveFrame(loop);
        tap(SDL_SCANCODE_P);
        liveFrame(loop);
        for (SDL_Scancode key : c.keys) {
            tap(key);
            if (loop.running()) liveFrame(loop);
        }
        EXPECT_EQ(loop.paused, c.paused);
        EXPECT_EQ(loop.pauseMenu.asksToEnd(), c.asking);
        EXPECT_EQ(loop.pauseMenu.showsKeys(), c.keyCards);
        EXPECT_EQ(loop.running(), c.running);
        platform::clearKeys();
    }
}

// The menu's box darkens the view under the entries; the question replaces the entries.
TEST_F(Pause, TheMenuAndTheQuestionAreDrawnOverTheHeldFrame) {
    FrameLoop& loop = start(1);
    standAt(player1(), leftFloorX, floorRow);
    liveFrame(loop);
    const Rgb ground = viewPixel(*game.screen, 0, 0, 45, 80);
    tap(SDL_SCANCODE_P);
    liveFrame(loop);
    const Rgb darkened = {static_cast<std::uint8_t>(ground.red >> 2), static_cast<std::uint8_t>(ground.green >> 2),
                          static_cast<std::uint8_t>(ground.blue >> 2)};
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 45, 80), darkened);
    // "> resume" starts at 100; "end the match?" at 50.
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 105, 95), fontInk);
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 55, 95) == fontInk, false);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_SPACE);
    liveFrame(loop);
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 55, 95), fontInk);
    EXPECT_EQ(viewPixel(*game.screen, 0, 0, 45, 80), darkened) << "darkened once, not once a frame";
    // Resumed, the match goes on from the frame as it was paused.
    tap(SDL_SCANCODE_ESCAPE);
    tap(SDL_SCANCODE_P);
    liveFrame(loop);
    liveFrame(loop);
    EXPECT_FALSE(loop.paused);
}

TEST_F(Pause, F1ShowsTheKeyCardsWhilePaused) {
    FrameLoop& loop = start(2);
    liveFrame(loop);
    tap(SDL_SCANCODE_P);
    liveFrame(loop);
    const std::vector<std::uint8_t> menu = bytesOf(loop.presentedFrame());
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F1);
    liveFrame(loop);
    // The card's title in each view: player one's bottom right, player two's top left.
    EXPECT_EQ(viewPixel(loop.splitFrame, 320, 200, 25, 33), fontInk);
    EXPECT_EQ(viewPixel(loop.splitFrame, 0, 0, 25, 33), fontInk);
    EXPECT_FALSE(bytesOf(loop.presentedFrame()) == menu);
    pushKey(SDL_KEYUP, SDL_SCANCODE_F1);
    liveFrame(loop);
    EXPECT_TRUE(bytesOf(loop.presentedFrame()) == menu);
    EXPECT_TRUE(loop.paused);
}

TEST_F(Pause, ShowsPausedInBothViewsOfATwoPlayerMatch) {
    FrameLoop& loop = start(2);
    liveFrame(loop);
    tap(SDL_SCANCODE_P);
    liveFrame(loop);
    EXPECT_EQ(pixelAt(loop.splitFrame, 320 + 135, 200 + 60), fontInk);
    EXPECT_EQ(pixelAt(loop.splitFrame, 135, 60), fontInk);
    EXPECT_EQ(pixelAt(loop.splitFrame, 320 + 135, 60), Rgb{});
}

using KeyCard = MatchTest;

TEST_F(KeyCard, HoldingF1DrawsEveryHumansKeysOverTheirView) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        FrameLoop& loop = start(2);
        standAt(player1(), leftFloorX, floorRow);
        standAt(player2(), leftFloorX, floorRow);
        player1().inventory.weapon = 0;
        player2().inventory.weapon = 0;
        if (held) pushKey(SDL_KEYDOWN, SDL_SCANCODE_F1);
        loop.runFrame(liveFrameInput());
        const Rgb ground = levelPixel(cameraXFor(leftFloorX) + 300, floorCameraY + 175);
        const Rgb darkened = {static_cast<std::uint8_t>(ground.red >> 2),
                              static_cast<std::uint8_t>(ground.green >> 2),
                              static_cast<std::uint8_t>(ground.blue >> 2)};
        // A corner of the card and the first letter of its title, in each view.
        for (const auto& [left, top] : {std::pair{320, 200}, std::pair{0, 0}}) {
            EXPECT_EQ(viewPixel(loop.splitFrame, left, top, 300, 175), held ? darkened : ground) << left;
            EXPECT_EQ(viewPixel(loop.splitFrame, left, top, 25, 33) == fontInk, held) << left;
        }
        platform::clearKeys();
    }
}

TEST_F(KeyCard, EscapeAndF1ReachTheFrameThroughItsInputOnly) {
    struct Case {
        bool keysHeld;  // Escape and F1 down on this keyboard
        bool inInput;   // the frame's input carries them
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.keysHeld);
        FrameLoop& loop = start(1);
        standAt(player1(), leftFloorX, floorRow);
        player1().inventory.weapon = 0;
        if (c.keysHeld) {
            pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
            pushKey(SDL_KEYDOWN, SDL_SCANCODE_F1);
            platform::pumpEvents();
        }
        // A frame from elsewhere (a replay, the network), whatever the keyboard holds.
        FrameInput input;
        input.quit = c.inInput;
        input.showKeys = c.inInput;
        loop.runFrame(input);
        EXPECT_EQ(loop.running(), !c.inInput);
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, 25, 33) == fontInk, c.inInput);
        platform::clearKeys();
    }
}

using WeaponHint = MatchTest;

// Whether the view at (left, top) shows the hint's text at its cell `cell` (10 pixels each from x 10).
bool hintCell(const Image& frame, int left, int top, int cell) {
    return viewPixel(frame, left, top, 15 + 10 * cell, 184) == fontInk;
}

TEST_F(WeaponHint, AnEmptyHandNamesTheNextWeaponKeyTheFirstThreeTimesOfARun) {
    game.emptyHandsSeen = {};
    FrameLoop& loop = start(1);
    loop.hintsWeaponKey = true;
    standAt(player1(), leftFloorX, floorRow);
    // "home: draw a weapon": 19 cells.
    for (int time = 1; time <= 4; ++time) {
        SCOPED_TRACE(time);
        player1().inventory.weapon = noWeapon;
        loop.runFrame(liveFrameInput());
        loop.runFrame(liveFrameInput());
        EXPECT_EQ(hintCell(*game.screen, 0, 0, 0), time <= 3);
        EXPECT_EQ(hintCell(*game.screen, 0, 0, 18), time <= 3);
        EXPECT_FALSE(hintCell(*game.screen, 0, 0, 19));
        player1().inventory.weapon = 0;
        loop.runFrame(liveFrameInput());
    }
    EXPECT_EQ(game.emptyHandsSeen[0], 4);
}

TEST_F(WeaponHint, EachViewNamesItsOwnPlayersKeyAndOnlyForHumansAtThisKeyboard) {
    for (const bool live : {true, false}) {
        SCOPED_TRACE(live);
        game.emptyHandsSeen = {};
        FrameLoop& loop = start(2);
        loop.hintsWeaponKey = live;
        loop.runFrame(liveFrameInput());
        // "home: draw a weapon" for player one, "e: draw a weapon" (16 cells) for player two.
        EXPECT_EQ(hintCell(loop.splitFrame, 320, 200, 17), live);
        EXPECT_EQ(hintCell(loop.splitFrame, 0, 0, 15), live);
        EXPECT_FALSE(hintCell(loop.splitFrame, 0, 0, 17));
    }
}

TEST_F(EndScreen, HasAHeadingTheWinnerPressSpaceAndEachHumanOutsideTheTopFive) {
    // Which 10-pixel cells of a line of text at the left edge hold a glyph ('#') in the solid test font.
    auto cellsAt = [](int bottom, int cells) {
        std::string shape;
        for (int i = 0; i < cells; ++i) {
            shape += viewPixel(*game.screen, 0, 0, 15 + 10 * i, bottom - 10) == fontInk ? '#' : ' ';
        }
        return shape;
    };
    auto shapeOf = [](const std::string& text) {
        std::string shape;
        for (char c : text) shape += c == ' ' ? ' ' : '#';
        return shape;
    };
    struct Case {
        int botsAhead;
        bool humanLine;
    };
    // Nobody above zero frags: nobody won.
    for (const Case c : {Case{6, true}, Case{4, false}, Case{0, false}}) {
        SCOPED_TRACE(c.botsAhead);
        FrameLoop& loop = start(1, 7);
        // Each of these bots scores once and climbs above player one.
        for (int bot = 0; bot < c.botsAhead; ++bot) {
            game.scoreboard->addFrags(game.bots->entries[bot].player->id, 1);
        }
        const std::string winner = game.scoreboard->entries[0].name;
        loop.showEndScreen();
        EXPECT_EQ(cellsAt(201, 12), shapeOf("press space "));
        if (c.botsAhead == 0) {
            EXPECT_EQ(cellsAt(183, 22), shapeOf("match over, no winner "));
            continue;
        }
        EXPECT_EQ(cellsAt(183, 22), shapeOf("match over, " + winner + " wins").substr(0, 22));
        const std::string human = std::to_string(c.botsAhead + 1) + "  " + player1().name.data();
        EXPECT_EQ(cellsAt(165, 8), c.humanLine ? shapeOf(human).substr(0, 8) : "        ");
        // The five rows stay where they always were.
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, 12, 20), fontInk);
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, 300, 190), Rgb{});
    }
}

TEST_F(EndScreen, ASpaceHeldWhenTheTableAppearsMustBeLetGoFirst) {
    FrameLoop& loop = start(1);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    platform::pumpEvents();
    loop.showEndScreen();
    std::atomic<bool> letGo = false;
    std::atomic<bool> finished = false;
    std::thread player([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        letGo = true;
        // Let go and press again until the table is left: on a busy machine the wait may miss one short
        // release, which a player's next press makes good.
        for (int press = 0; press < 100 && !finished; ++press) {
            pushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    loop.finish();
    finished = true;
    player.join();
    EXPECT_TRUE(letGo);
    EXPECT_EQ(game.scoreboard, nullptr);
}

// A note (who left a network match, why it does not pause) lies over the view until its time is up, and
// leaves the match as it would be without it.
TEST_F(OnePlayerFrame, ANoteShowsOverTheViewForItsTimeAndTouchesNothingOfTheMatch) {
    StandInClock clock;
    // "ab" centred: its first cell at x 150, on the line ending at row 60.
    const int noteX = 152;
    const int noteY = 55;
    std::uint64_t withNote = 0;
    std::uint64_t without = 0;
    for (const bool noted : {true, false}) {
        FrameLoop& loop = start(1);
        standAt(player1(), leftFloorX, floorRow);
        if (noted) loop.showNote("ab", 2.0);
        loop.runFrame(liveFrameInput());
        const Rgb under = levelPixel(cameraXFor(leftFloorX) + noteX, floorCameraY + noteY);
        EXPECT_EQ(viewPixel(*game.screen, 0, 0, noteX, noteY), noted ? fontInk : under) << noted;
        platform::sleepSeconds(2.5);
        loop.runFrame(liveFrameInput());
        EXPECT_NE(viewPixel(*game.screen, 0, 0, noteX, noteY), fontInk) << "the note's time is up";
        (noted ? withNote : without) = matchStateHash();
    }
    EXPECT_EQ(withNote, without);
}
