#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "match/state_hash.h"
#include "shell/random_sequence.h"
#include "tools/sim/headless_match.h"

namespace {

struct PlayedCase {
    const char* what;
    HeadlessSettings settings;
};

HeadlessSettings played(int skill, int humans, int bots, bool blood, bool worms, unsigned seed) {
    HeadlessSettings s;
    s.skill = skill;
    s.humans = humans;
    s.bots = bots;
    s.blood = blood;
    s.worms = worms;
    s.seed = seed;
    return s;
}

const PlayedCase playedCases[] = {
    {"skill 0, one human", played(0, 1, 12, true, true, 3)},
    {"skill 1, two humans, no worms", played(1, 2, 12, true, false, 5)},
    {"skill 2, two humans, no blood", played(2, 2, 14, false, true, 7)},
    {"skill 3, two humans in the dark", played(3, 2, 18, true, true, 11)},
    {"bots only", played(3, 0, 16, true, true, 13)},
};

constexpr int framesPlayed = 500;

struct FrameRecord {
    std::uint64_t state = 0;
    int nextDraw = 0;           // the random sequence is not in the state hash
    std::uint64_t picture = 0;  // 0: not drawn
};

// One match; frames for which `simulated` holds run without drawing, the others as the game runs them.
template <class Simulated>
std::vector<FrameRecord> play(const HeadlessSettings& settings, Simulated simulated) {
    HeadlessMatch match(settings);
    std::vector<FrameRecord> records;
    for (int frame = 0; frame < framesPlayed && match.loop->running(); ++frame) {
        const FrameInput input = match.autopilotInput();
        FrameRecord record;
        if (simulated(frame)) {
            match.loop->simulateFrame(input);
        } else {
            match.loop->runFrame(input);
            const Image& shown = match.loop->presentedFrame();
            record.picture = hashBytes(shown.bytes.get(), shown.byteCount());
        }
        record.state = matchStateHash();
        RandomSequence sequence = game.random;
        record.nextDraw = sequence.next();
        records.push_back(record);
    }
    return records;
}

class SimulateOnly : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("base/maps")) GTEST_SKIP() << "run from the build folder, beside base/";
        headless = std::make_unique<HeadlessGame>();
    }
    void TearDown() override { headless.reset(); }

    std::unique_ptr<HeadlessGame> headless;
};

// A frame run without drawing changes the match exactly as a drawn one, and the drawn frames after it show
// exactly what a match drawn throughout shows: simulated stretches of every length, then drawing again.
TEST_F(SimulateOnly, FramesChangeTheMatchAsDrawnOnesAndTheFramesDrawnAfterShowTheSame) {
    for (const PlayedCase& c : playedCases) {
        const std::vector<FrameRecord> drawn = play(c.settings, [](int) { return false; });
        // Stretches of 1, 2, 3 ... frames simulated, each followed by as many drawn.
        const std::vector<FrameRecord> mixed = play(c.settings, [](int frame) {
            int stretch = 1;
            while (frame >= 2 * stretch) frame -= 2 * stretch++;
            return frame < stretch;
        });
        ASSERT_EQ(mixed.size(), drawn.size()) << c.what;
        int drawnFrames = 0;
        for (std::size_t f = 0; f < drawn.size(); ++f) {
            ASSERT_EQ(mixed[f].state, drawn[f].state) << c.what << ": state after frame " << f;
            ASSERT_EQ(mixed[f].nextDraw, drawn[f].nextDraw) << c.what << ": random sequence after frame " << f;
            if (mixed[f].picture == 0) continue;
            ++drawnFrames;
            ASSERT_EQ(mixed[f].picture, drawn[f].picture) << c.what << ": picture of frame " << f;
        }
        EXPECT_GT(drawnFrames, framesPlayed / 3) << c.what;
    }
}

}  // namespace
