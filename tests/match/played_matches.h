#pragma once

// Matches played on the game's own content by the bots' rules, every skill with blood and worms on and off,
// and what each frame leaves behind: the state hash and the random sequence's next draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "match/state_hash.h"
#include "shell/game_state.h"
#include "shell/random_sequence.h"
#include "tools/sim/headless_match.h"

struct PlayedCase {
    const char* what;
    HeadlessSettings settings;
};

inline HeadlessSettings played(int skill, int humans, int bots, bool blood, bool worms, unsigned seed) {
    HeadlessSettings s;
    s.skill = skill;
    s.humans = humans;
    s.bots = bots;
    s.blood = blood;
    s.worms = worms;
    s.seed = seed;
    return s;
}

inline const PlayedCase playedCases[] = {
    {"skill 0, one human", played(0, 1, 12, true, true, 3)},
    {"skill 1, two humans, no worms", played(1, 2, 12, true, false, 5)},
    {"skill 2, two humans, no blood", played(2, 2, 14, false, true, 7)},
    {"skill 3, two humans in the dark", played(3, 2, 18, true, true, 11)},
    {"bots only", played(3, 0, 16, true, true, 13)},
};

struct FrameRecord {
    std::uint64_t state = 0;
    int nextDraw = 0;           // the random sequence is not in the state hash
    std::uint64_t picture = 0;  // 0: not drawn
};

inline FrameRecord recordNow() {
    FrameRecord record;
    record.state = matchStateHash();
    RandomSequence sequence = game.random;
    record.nextDraw = sequence.next();
    return record;
}

inline bool operator==(const FrameRecord& a, const FrameRecord& b) {
    return a.state == b.state && a.nextDraw == b.nextDraw;
}

// The run-long objects of a headless game, on the content the build generated beside the tests.
class PlayedMatchTest : public testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("base/maps")) GTEST_SKIP() << "run from the build folder, beside base/";
        headless = std::make_unique<HeadlessGame>();
    }
    void TearDown() override { headless.reset(); }

    std::unique_ptr<HeadlessGame> headless;
};
