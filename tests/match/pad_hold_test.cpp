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

// Devices are reset after the base fixture's own step on both sides of a test, so that no test
// depends on which pads or keys an earlier one used.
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
        // Gives a flat list of x, y pairs, player one first, then player two if there is one, then
        // the bots in entry order. Two lists are equal only if the same number of fighters stand
        // at exactly the same coordinates.
        std::vector<const Player*> fighters = {game.player1.get(), game.player2.get()};
        for (int i = 0; i < game.bots->count; ++i) fighters.push_back(game.bots->entries[i].player.get());
        std::vector<float> at;
        for (const Player* fighter : fighters) {
            // A one-player match has no second player, so a null pointer is passed over and the
            // bots follow player one directly.
            if (!fighter) continue;
            at.push_back(fighter->x);
            at.push_back(fighter->y);
        }
        return at;
    }

    void runFrames(FrameLoop& loop, int frames) {
        for (int i = 0; i < frames; ++i) liveFrame(loop);
    }
};

// The held frame is the frame shown before, with the note's two lines over the view at (left, top): solid
// glyph blocks of the tiny font in rows 119 to 161 of the view, and nothing else changed.
void expectPadGoneNote(const Image& held, const Image& before, int left, int top) {
    // Both probes lie in the band of rows that the loop below leaves out. For a view at top 200
    // the band is rows 319 to 361, with the probes at rows 335 and 357.
    EXPECT_EQ(pixelAt(held, left + 37, top + 135), fontInk) << "first line";
    EXPECT_EQ(pixelAt(held, left + 32, top + 157), fontInk) << "second line";
    for (int y = top; y < top + 200; ++y) {
        if (y >= top + 119 && y < top + 162) continue;
        for (int x = left; x < left + 320; ++x) {
            // The assertion stops at the first differing pixel instead of reporting up to 157 rows
            // of 320. It returns from this helper only, so the calling test goes on.
            ASSERT_EQ(pixelAt(held, x, y), pixelAt(before, x, y)) << x << ", " << y;
        }
    }
}

// The loop hands out a reference to its own image, which later frames may draw over. Without a
// copy, a comparison of before and after could compare an image with itself.
Image copyOf(const Image& frame) {
    Image copy(frame.width, frame.height);
    frame.copyTo(copy);
    return copy;
}

}  // namespace

TEST_F(PadHold, APulledOutPadHoldsTheMatchAndAnotherPadResumesIt) {
    VirtualPad pad;
    FrameLoop& loop = start(1, 2);
    pad.hold(pad::dpadRight);
    runFrames(loop, 5);
    // Holder 0 is player one. Unless this pad is the one that steers, pulling it out would prove
    // nothing about the hold.
    ASSERT_EQ(game.devices->holderOf(pad.id), 0);
    const float before = player1().x;
    runFrames(loop, 5);
    ASSERT_GT(player1().x, before) << "the pad runs the fighter";
    const Image shown = copyOf(loop.presentedFrame());

    pad.unplug();
    liveFrame(loop);
    // The reference values are read after the first frame without the pad, so the ten frames that
    // follow must leave them exactly as they are.
    const std::vector<float> held = positions();
    const int frames = loop.frameCount;
    const double clock = loop.frameTimer.time();
    runFrames(loop, 10);
    EXPECT_EQ(positions(), held) << "nobody moves, bots included";
    EXPECT_EQ(loop.frameCount, frames);
    EXPECT_EQ(loop.frameTimer.time(), clock) << "the frame clock is held";
    EXPECT_EQ(game.soundBank->requestCount, 0);
    EXPECT_TRUE(loop.running());
    expectPadGoneNote(loop.presentedFrame(), shown, 0, 0);

    VirtualPad replacement;
    replacement.hold(pad::dpadRight);
    runFrames(loop, 5);
    EXPECT_EQ(game.devices->holderOf(replacement.id), 0);
    // The first entry of the list is player one's x, so this compares the same fighter across the
    // hold.
    EXPECT_GT(player1().x, held[0]);
    // All five frames count, so the match resumes in the very first frame after the new pad
    // appears, with no frame lost to the change.
    EXPECT_EQ(loop.frameCount, frames + 5);
    EXPECT_GT(loop.frameTimer.time(), clock) << "the clock goes on from where it stopped";
}

TEST_F(PadHold, EscapeEndsAMatchThatWaitsForAPad) {
    // Held by pointer so that the test can destroy the pad midway, which stands for pulling it
    // out.
    auto pad = std::make_unique<VirtualPad>();
    FrameLoop& loop = start(1, 1);
    liveFrame(loop);
    pad.reset();
    liveFrame(loop);
    ASSERT_TRUE(loop.running());
    // Escape has to be read while the match is held, and one frame is enough for it to end the
    // match.
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    liveFrame(loop);
    EXPECT_FALSE(loop.running());
}

TEST_F(PadHold, PlayerTwosPadGoneHoldsBothViewsWithTheNoteOverEach) {
    VirtualPad one;
    auto two = std::make_unique<VirtualPad>();
    FrameLoop& loop = start(2);
    liveFrame(loop);
    ASSERT_EQ(game.devices->holderOf(two->id), 1);
    const Image shown = copyOf(loop.presentedFrame());
    two.reset();
    // Player one keeps pushing right throughout the hold, so an unchanged x shows that the hold
    // stops him and not a lack of input.
    one.hold(pad::dpadRight);
    const float before = player1().x;
    runFrames(loop, 5);
    EXPECT_EQ(player1().x, before) << "player one waits too";
    EXPECT_TRUE(game.devices->padMissing(1));
    // The views lie on a diagonal, player one's at (0, 0) and player two's at (320, 200). Each
    // call compares one view of 320 by 200, so both are needed.
    expectPadGoneNote(loop.presentedFrame(), shown, 320, 200);
    expectPadGoneNote(loop.presentedFrame(), shown, 0, 0);

    VirtualPad back;
    // The first pad still holds right, so a single frame is enough to show that player one moves
    // again.
    liveFrame(loop);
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
    liveFrame(loop);
    // Player one goes over to the keyboard, so with both pads gone only index 1 lacks its device.
    // That index is given a pad even though the match has one human.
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

TEST_F(PadHold, APauseAndAMissingPadHoldTogetherUntilBothAreOver) {
    auto pad = std::make_unique<VirtualPad>();
    FrameLoop& loop = start(1, 1);
    liveFrame(loop);
    const int frames = loop.frameCount;
    // Press and release are queued together, so one frame sees a whole tap and the next tap is a
    // new press.
    const auto tapP = [] {
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_P);
        pushKey(SDL_KEYUP, SDL_SCANCODE_P);
    };
    tapP();
    liveFrame(loop);
    const double clock = loop.frameTimer.time();
    pad.reset();
    liveFrame(loop);
    tapP();  // the pause ends, but the pad is still gone
    runFrames(loop, 3);
    EXPECT_EQ(loop.frameCount, frames);
    EXPECT_EQ(loop.frameTimer.time(), clock);
    tapP();
    // The new pause and the pad's return reach the loop before the same frame, so one reason to
    // hold takes over from the other without a frame slipping through.
    VirtualPad back;  // the pad is back, but the match is paused again
    runFrames(loop, 3);
    EXPECT_EQ(loop.frameCount, frames);
    EXPECT_EQ(loop.frameTimer.time(), clock);
    tapP();
    runFrames(loop, 3);
    EXPECT_EQ(loop.frameCount, frames + 3);
}

// A pad's Start pauses and resumes; in the menu the pad chooses as in every menu, its Back as Escape.
TEST_F(PadHold, StartOpensThePauseMenuWhereBackActsAsEscape) {
    VirtualPad pad;
    FrameLoop& loop = start(1);
    liveFrame(loop);
    pad.tap(pad::start);
    liveFrame(loop);
    ASSERT_TRUE(loop.paused);
    pad.tap(pad::back);
    liveFrame(loop);
    EXPECT_FALSE(loop.paused) << "Back leaves the menu as Escape does";
    pad.tap(pad::start);
    liveFrame(loop);
    // Each control gets a frame of its own, so the two steps down are read as separate presses
    // before A chooses the entry that asks to end the match.
    for (int control : {pad::dpadDown, pad::dpadDown, pad::a}) {
        pad.tap(control);
        liveFrame(loop);
    }
    EXPECT_TRUE(loop.pauseMenu.asksToEnd());
    pad.tap(pad::back);
    liveFrame(loop);
    EXPECT_FALSE(loop.pauseMenu.asksToEnd()) << "Back answers no";
    EXPECT_TRUE(loop.paused);
    // Answering no leaves the choice on the same entry: the first A brings the question back and
    // the second one confirms it.
    pad.tap(pad::a);
    liveFrame(loop);
    pad.tap(pad::a);
    liveFrame(loop);
    EXPECT_FALSE(loop.running());
}
