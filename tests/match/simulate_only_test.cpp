#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "played_matches.h"

namespace {

constexpr int framesPlayed = 500;

// One match; frames for which `simulated` holds run without drawing, the others as the game runs them.
template <class Simulated>
std::vector<FrameRecord> play(const HeadlessSettings& settings, Simulated simulated) {
    HeadlessMatch match(settings);
    std::vector<FrameRecord> records;
    for (int frame = 0; frame < framesPlayed && match.loop->running(); ++frame) {
        const FrameInput input = match.autopilotInput();
        std::uint64_t picture = 0;
        if (simulated(frame)) {
            match.loop->simulateFrame(input);
        } else {
            match.loop->runFrame(input);
            const Image& shown = match.loop->presentedFrame();
            picture = hashBytes(shown.bytes.get(), shown.byteCount());
        }
        FrameRecord record = recordNow();
        record.picture = picture;
        records.push_back(record);
    }
    return records;
}

using SimulateOnly = PlayedMatchTest;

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
