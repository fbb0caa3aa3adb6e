// Replacing the global allocator here makes g++ pair malloc and free across inlined library code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "fighters/arsenal.h"
#include "match_fixture.h"
#include "support/virtual_pad.h"
#include "world/particles.h"

namespace {

// Both tests zero the total, raise the flag only around the frames they measure, and read the
// total once it is lowered. Atomic, because operator new can be called from any thread.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

}  // namespace

// Every allocation of this test binary passes here; only those made while counting are noted.
void* operator new(std::size_t size) {
    if (counting) ++allocations;
    // malloc(0) may return null, which would be thrown as a failed allocation, so a size of zero
    // asks for one byte.
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}
// Forwards to the form above, so an array allocation is counted once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

using FrameAllocation = MatchTest;

TEST_F(FrameAllocation, AFrameAllocatesNothingEvenWithEveryPoolBusy) {
    for (const int humans : {1, 2}) {
        FrameLoop& loop = start(humans, 12, 3);
        // These frames run uncounted, so memory taken only on the way into a match does not fail
        // the test.
        for (int frame = 0; frame < 3; ++frame) loop.runFrame(match->autopilotInput());
        int busiestProjectiles = 0;
        int busiestParticles = 0;
        allocations = 0;
        counting = true;
        for (int frame = 0; frame < 600 && loop.running(); ++frame) {
            loop.runFrame(match->autopilotInput());
            // The peak is kept because a pool may have emptied again by the last frame.
            busiestProjectiles = std::max(busiestProjectiles, game.arsenal->projectileCount);
            busiestParticles = std::max(busiestParticles, game.particles->count);
        }
        // Lowered before the expectations, whose messages may allocate.
        counting = false;
        EXPECT_EQ(allocations, 0) << humans << " humans";
        // The frames measured were fighting ones.
        EXPECT_GT(busiestProjectiles, 0);
        EXPECT_GT(busiestParticles, 0);
    }
}

TEST_F(FrameAllocation, PadsPlayedPulledOutAndPluggedInMidMatchAllocateNothing) {
    resetDevices();
    VirtualPad one;
    auto two = std::make_unique<VirtualPad>();
    FrameLoop& loop = start(2, 4);
    auto frames = [&](int count) {
        // Only the frames are counted: making, holding and destroying pads happens between calls,
        // with the flag down.
        counting = true;
        for (int frame = 0; frame < count; ++frame) liveFrame(loop);
        counting = false;
    };
    // Zeroed once, so the final check covers all 3 + 30 + 10 + 10 = 53 frames.
    allocations = 0;
    frames(3);
    one.hold(pad::dpadRight);
    two->hold(pad::rightTrigger);
    frames(30);
    // Destroying the pad unplugs it. Index 1 must then be reported missing, and the pad made
    // afterwards must take that index.
    two.reset();
    frames(10);
    ASSERT_TRUE(game.devices->padMissing(1));
    VirtualPad three;
    frames(10);
    ASSERT_EQ(game.devices->holderOf(three.id), 1);
    EXPECT_EQ(allocations, 0);
    resetDevices();
}

}  // namespace
