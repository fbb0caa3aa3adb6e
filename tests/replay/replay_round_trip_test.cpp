/*
 * Records a match, reads the file back and plays it again, expecting the same state at the end.
 * The comparison is made twice: by the hashes stored in the replay, and by the hash recordMatch
 * returned. The other two tests alter the replay in memory after reading it, one its actions and
 * one its completeness, to show that the check notices.
 */
#include <gtest/gtest.h>

#include "replay_fixture.h"

namespace {

class ReplayRoundTrip : public ::testing::Test {
protected:
    TinyBase base;
    HeadlessGame headless;
    // Built from base.dir, so it must stay below base. The cases of a test record over the same
    // file in turn.
    std::string path = base.dir.file("match.kelvo-replay");
};

TEST_F(ReplayRoundTrip, AReplayEndsInTheStateHashAndTableOfTheMatchItRecorded) {
    struct Case {
        int humans;
        bool blood;
        bool worms;
        int skill;
        bool stall;  // one frame late in the match takes a huge speed factor, as after a stalled machine
    };
    // Between them the rows cover none, one and two humans and the skills 0 to 3.
    const Case cases[] = {
        {0, true, true, 2, false},  {1, true, true, 0, false}, {1, false, false, 3, true},
        {2, true, false, 1, false}, {2, false, true, 3, true}, {2, true, true, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.humans << " humans, blood " << c.blood << ", worms " << c.worms
                                        << ", skill " << c.skill << ", stall " << c.stall);
        HeadlessSettings settings;
        settings.humans = c.humans;
        settings.bots = 3;
        settings.blood = c.blood;
        settings.worms = c.worms;
        settings.skill = c.skill;
        settings.seed = 7 + c.skill;
        // Uneven speed factors, as a live match measures them.
        const auto speedAt = [&](int frame) {
            if (c.stall && frame == 250) return 40.0f;
            // Runs through 0.75, 0.875, 1, 1.125 and 1.25, so frame 7 gets 1.0. A replay that
            // assumed a steady speed would drift away from the recording.
            return 0.75f + 0.125f * static_cast<float>(frame % 5);
        };
        const std::uint64_t recorded = recordMatch(settings, 400, path, speedAt);
        const ReplayFile replay = readOrFail(path);
        ASSERT_TRUE(replay.complete) << replay.damage;
        EXPECT_EQ(replay.frames.size(), 400u);
        EXPECT_EQ(replay.start.humanCount, c.humans);
        const ReplayOutcome outcome = replayMatch(replay);
        EXPECT_TRUE(outcome.matches);
        EXPECT_EQ(outcome.firstDifferingFrame, -1);
        // Compares with the hash taken live while recording, so the result does not rest on the
        // replay's own stored hashes alone.
        EXPECT_EQ(outcome.hash, recorded);
    }
}

TEST_F(ReplayRoundTrip, OneChangedActionIsFoundAtTheNextPeriodicHash) {
    HeadlessSettings settings;
    settings.humans = 2;
    settings.bots = 2;
    recordMatch(settings, 300, path);
    ReplayFile replay = readOrFail(path);
    ASSERT_EQ(replay.frames.size(), 300u);
    // Player 2 turns round and fires through frames 100 to 109 instead.
    for (int frame = 100; frame < 110; ++frame) {
        Actions& actions = replay.frames[frame].actions[1];
        // Has to be read before the bits are cleared. Pressing the opposite direction guarantees
        // that the input really differs from the recorded one.
        const bool wasLeft = actions.has(Actions::left);
        actions.bits = 0;
        actions.set(wasLeft ? Actions::right : Actions::left, true);
        actions.set(Actions::fire, true);
    }
    const ReplayOutcome outcome = replayMatch(replay);
    EXPECT_FALSE(outcome.matches);
    // The first change is at frame 100, but states are only compared where a hash was stored. The
    // next one is at frame 128, so that is where the difference shows, not at the frame that
    // caused it.
    EXPECT_EQ(outcome.firstDifferingFrame, 128);
}

TEST_F(ReplayRoundTrip, AReplayCutShortPlaysItsFramesButDoesNotClaimToMatch) {
    HeadlessSettings settings;
    settings.bots = 2;
    recordMatch(settings, 200, path);
    ReplayFile replay = readOrFail(path);
    // The frames are untouched, so no hash differs and the first differing frame stays -1. The
    // missing end alone prevents a match.
    replay.complete = false;
    const ReplayOutcome outcome = replayMatch(replay);
    EXPECT_FALSE(outcome.matches);
    EXPECT_EQ(outcome.firstDifferingFrame, -1);
}

}  // namespace
