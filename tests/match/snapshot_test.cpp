#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "match/match_snapshot.h"
#include "match/snapshot_ring.h"
#include "played_matches.h"
#include "world/level_map.h"
#include "world/particles.h"
#include "world/terrain_log.h"

namespace {

constexpr int framesPlayed = 400;
constexpr int ringDepth = 12;

std::uint64_t terrainHash() {
    const LevelMap& map = *game.levelMap;
    StateHasher h;
    h.addBytes(map.picture.bytes.get(), map.picture.byteCount());
    h.addBytes(reinterpret_cast<const std::uint8_t*>(map.groundBits.get()),
               sizeof(std::uint64_t) * LevelMap::groundWordsPerRow * LevelMap::height);
    return h.value();
}

std::vector<FrameRecord> playStraight(const HeadlessSettings& settings) {
    HeadlessMatch match(settings);
    std::vector<FrameRecord> records;
    while (static_cast<int>(records.size()) < framesPlayed && match.loop->running()) {
        match.loop->runFrame(match.autopilotInput());
        records.push_back(recordNow());
    }
    return records;
}

// Every 23rd frame rolls back by 1 to 12 frames, in turn.
int rollbackAfter(int frame) { return frame >= ringDepth && frame % 23 == 0 ? 1 + frame % ringDepth : 0; }

using Snapshots = PlayedMatchTest;

// A rollback restores the start of an earlier frame and runs the frames since again, undrawn, with the
// inputs they had: every frame run again, and every frame after, comes out as in the match never rolled
// back, and the terrain comes back to its exact pixels at each restore.
TEST_F(Snapshots, RestoreThenRerunEqualsTheStraightRunFrameForFrame) {
    for (const PlayedCase& c : playedCases) {
        const std::vector<FrameRecord> straight = playStraight(c.settings);
        std::set<int> targets;
        for (int f = 0; f < static_cast<int>(straight.size()); ++f) {
            if (rollbackAfter(f)) targets.insert(f + 1 - rollbackAfter(f));
        }

        HeadlessMatch match(c.settings);
        SnapshotRing ring(ringDepth);
        std::vector<FrameInput> inputs;
        std::vector<std::uint64_t> terrainAtStart(straight.size());
        int rollbacks = 0;
        for (int f = 0; f < static_cast<int>(straight.size()); ++f) {
            if (targets.count(f)) terrainAtStart[f] = terrainHash();
            ring.save(static_cast<std::uint32_t>(f), *match.loop);
            inputs.push_back(match.autopilotInput());
            match.loop->runFrame(inputs.back());
            ASSERT_TRUE(recordNow() == straight[f]) << c.what << ": frame " << f;
            const int back = rollbackAfter(f);
            if (back == 0) continue;
            const int target = f + 1 - back;
            ASSERT_TRUE(ring.restore(static_cast<std::uint32_t>(target), *match.loop)) << c.what << ": " << target;
            ++rollbacks;
            ASSERT_TRUE(recordNow() == straight[target - 1]) << c.what << ": restored to frame " << target;
            ASSERT_EQ(terrainHash(), terrainAtStart[target]) << c.what << ": terrain restored to frame " << target;
            for (int g = target; g <= f; ++g) {
                ring.save(static_cast<std::uint32_t>(g), *match.loop);
                match.loop->simulateFrame(inputs[g]);
                ASSERT_TRUE(recordNow() == straight[g]) << c.what << ": frame " << g << " run again";
            }
        }
        EXPECT_GE(rollbacks, 10) << c.what;
    }
}

// A snapshot with the whole terrain stands alone: a match gone on far past it comes back to it exactly,
// as seeking in a replay needs.
TEST_F(Snapshots, AWholeSnapshotBringsBackAFrameLongPast) {
    for (const PlayedCase& c : {playedCases[1], playedCases[3]}) {
        HeadlessMatch match(c.settings);
        std::vector<FrameInput> inputs;
        std::vector<FrameRecord> records;
        MatchSnapshot snapshot;
        constexpr int taken = 150;
        std::uint64_t terrainThen = 0;
        for (int f = 0; f < framesPlayed && match.loop->running(); ++f) {
            if (f == taken) {
                snapshot.take(*match.loop, true);
                terrainThen = terrainHash();
            }
            inputs.push_back(match.autopilotInput());
            match.loop->runFrame(inputs.back());
            records.push_back(recordNow());
        }
        ASSERT_GT(static_cast<int>(records.size()), taken + 100) << c.what;
        ASSERT_NE(terrainHash(), terrainThen) << c.what << ": the match went on to change the terrain";
        snapshot.restore(*match.loop);
        EXPECT_TRUE(recordNow() == records[taken - 1]) << c.what;
        EXPECT_EQ(terrainHash(), terrainThen) << c.what;
        for (int f = taken; f < static_cast<int>(records.size()); ++f) {
            match.loop->simulateFrame(inputs[f]);
            ASSERT_TRUE(recordNow() == records[f]) << c.what << ": frame " << f;
        }
    }
}

// Scorches across band edges and stains in dark air, over three frames; going back to the start of any of
// them, one frame at a time or several at once, brings back every pixel and ground bit. Frames the ring
// does not hold (not begun, or older than its depth) are refused and change nothing.
TEST_F(Snapshots, ARestoreAfterTerrainWritesBringsBackTheExactPixels) {
    HeadlessMatch match(played(2, 1, 0, true, true, 1));
    LevelMap& map = *game.levelMap;
    SnapshotRing ring(3);
    struct Scorch {
        int x, y, size;
    };
    const Scorch scorches[3][3] = {
        {{400, 300, 60}, {700, 511, 40}, {1200, 900, 17}},
        {{405, 305, 60}, {100, 1100, 90}, {800, 8, 30}},
        {{402, 298, 64}, {1000, 600, 48}, {600, 640, 20}},
    };
    std::vector<std::vector<std::uint8_t>> pictures(3);
    std::vector<std::uint64_t> hashes(3);
    auto writeThreeFrames = [&] {
        for (std::uint32_t frame = 0; frame < 3; ++frame) {
            pictures[frame].assign(map.picture.bytes.get(), map.picture.bytes.get() + map.picture.byteCount());
            hashes[frame] = terrainHash();
            ring.save(frame, *match.loop);
            for (const Scorch& s : scorches[frame]) scorch(s.x, s.y, s.size);
            for (int i = 0; i < 300; ++i) game.particles->spawn(200 + 4 * i, 150 + 2 * i, 3, 1);
            game.particles->stain();
            game.particles->stain();
            ASSERT_NE(terrainHash(), hashes[frame]) << "frame " << frame << " wrote the terrain";
        }
    };
    const std::vector<std::vector<std::uint32_t>> orders = {{2, 1, 0}, {0}, {1, 0}};
    for (const std::vector<std::uint32_t>& order : orders) {
        writeThreeFrames();
        const std::uint64_t now = terrainHash();
        EXPECT_FALSE(ring.restore(3, *match.loop)) << "a frame not yet begun";
        EXPECT_EQ(terrainHash(), now);
        for (const std::uint32_t frame : order) {
            ASSERT_TRUE(ring.restore(frame, *match.loop)) << "frame " << frame;
            ASSERT_EQ(std::memcmp(map.picture.bytes.get(), pictures[frame].data(), pictures[frame].size()), 0)
                << "frame " << frame;
            ASSERT_EQ(terrainHash(), hashes[frame]) << "frame " << frame;
        }
        EXPECT_FALSE(ring.restore(0, *match.loop)) << "frame 0 and all after it were forgotten";
    }
    writeThreeFrames();
    ring.save(3, *match.loop);
    const std::uint64_t now = terrainHash();
    EXPECT_FALSE(ring.restore(0, *match.loop)) << "older than the ring's three frames";
    EXPECT_EQ(terrainHash(), now);
    ASSERT_TRUE(ring.restore(1, *match.loop));
    EXPECT_EQ(terrainHash(), hashes[1]);
}

}  // namespace
