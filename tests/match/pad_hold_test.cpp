// A match whose player's pad is pulled out holds, clock and all, until a pad is plugged in.
#include <gtest/gtest.h>

#include <vector>

#include "audio/sound_bank.h"
#include "fighters/bot_squad.h"
#include "input/input_devices.h"
#include "match/frame_loop.h"
#include "match_fixture.h"
#include "support/virtual_pad.h"

namespace {

class PadHold : public MatchTest {
   protected:
    void SetUp() override {
        MatchTest::SetUp();
        resetDevices();
    }
    void TearDown() override {
        MatchTest::TearDown();
        resetDevices();
    }

    // Where every fighter stands, bots included.
    std::vector<float> positions() const {
        std::vector<const Player*> fighters = {game.player1.get(), game.player2.get()};
        for (int i = 0; i < game.bots->count; ++i) fighters.push_back(game.bots->entries[i].player.get());
        std::vector<float> at;
        for (const Player* fighter : fighters) {
            if (!fighter) continue;
            at.push_back(fighter->x);
            at.push_back(fighter->y);
        }
        return at;
    }

    void runFrames(FrameLoop& loop, int frames) {
        for (int i = 0; i < frames; ++i) runLiveFrame(loop);
    }
};

// The note's two lines: a solid glyph block of the tiny font where each starts, black between them.
void expectPadGoneNote(const Image& frame, int left, int top) {
    EXPECT_EQ(pixelAt(frame, left + 37, top + 90), fontInk);
    EXPECT_EQ(pixelAt(frame, left + 32, top + 120), fontInk);
    EXPECT_EQ(pixelAt(frame, left + 2, top + 2), Rgb{});
    EXPECT_EQ(pixelAt(frame, left + 317, top + 197), Rgb{});
}

}  // namespace

TEST_F(PadHold, APulledOutPadHoldsTheMatchAndAnotherPadResumesIt) {
    VirtualPad pad;
    FrameLoop& loop = start(1, 2);
    pad.hold(pad::dpadRight);
    runFrames(loop, 5);
    ASSERT_EQ(game.devices->holderOf(pad.id), 0);
    const float before = player1().x;
    runFrames(loop, 5);
    ASSERT_GT(player1().x, before) << "the pad runs the fighter";

    pad.unplug();
    runLiveFrame(loop);
    const std::vector<float> held = positions();
    const int frames = loop.frameCount;
    const double clock = loop.frameTimer.time();
    runFrames(loop, 10);
    EXPECT_EQ(positions(), held) << "nobody moves, bots included";
    EXPECT_EQ(loop.frameCount, frames);
    EXPECT_EQ(loop.frameTimer.time(), clock) << "the frame clock is held";
    EXPECT_EQ(game.soundBank->requestCount, 0);
    EXPECT_TRUE(loop.running());
    expectPadGoneNote(loop.presentedFrame(), 0, 0);

    VirtualPad replacement;
    replacement.hold(pad::dpadRight);
    runFrames(loop, 5);
    EXPECT_EQ(game.devices->holderOf(replacement.id), 0);
    EXPECT_GT(player1().x, held[0]);
    EXPECT_EQ(loop.frameCount, frames + 5);
    EXPECT_GT(loop.frameTimer.time(), clock) << "the clock goes on from where it stopped";
}

TEST_F(PadHold, EscapeEndsAMatchThatWaitsForAPad) {
    auto pad = std::make_unique<VirtualPad>();
    FrameLoop& loop = start(1, 1);
    runLiveFrame(loop);
    pad.reset();
    runLiveFrame(loop);
    ASSERT_TRUE(loop.running());
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    runLiveFrame(loop);
    EXPECT_FALSE(loop.running());
}

TEST_F(PadHold, PlayerTwosPadGoneHoldsBothViewsWithTheNoteInTheMiddle) {
    VirtualPad one;
    auto two = std::make_unique<VirtualPad>();
    FrameLoop& loop = start(2);
    runLiveFrame(loop);
    ASSERT_EQ(game.devices->holderOf(two->id), 1);
    two.reset();
    one.hold(pad::dpadRight);
    const float before = player1().x;
    runFrames(loop, 5);
    EXPECT_EQ(player1().x, before) << "player one waits too";
    EXPECT_TRUE(game.devices->padMissing(1));
    expectPadGoneNote(loop.presentedFrame(), 160, 100);

    VirtualPad back;
    runLiveFrame(loop);
    EXPECT_GT(player1().x, before);
    // Nothing of the note is left in the two quarters that no view covers.
    for (const auto& [left, top] : {std::pair{320, 0}, std::pair{0, 200}}) {
        for (int y = top; y < top + 200; ++y) {
            for (int x = left; x < left + 320; ++x)
                ASSERT_EQ(pixelAt(loop.presentedFrame(), x, y), Rgb{}) << x << ", " << y;
        }
    }
}

TEST_F(PadHold, OnlyThePlayersOfTheMatchWaitForTheirPads) {
    auto pad = std::make_unique<VirtualPad>();
    VirtualPad other;
    FrameLoop& loop = start(1);
    runLiveFrame(loop);
    game.devices->takeKeyboard(0);
    ASSERT_EQ(game.devices->holderOf(other.id), 1);
    pad.reset();
    other.unplug();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_6);
    const float before = player1().x;
    runFrames(loop, 5);
    EXPECT_TRUE(game.devices->padMissing(1));
    EXPECT_GT(player1().x, before) << "player two is not in a one-player match";
}
