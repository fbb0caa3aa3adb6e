/*
 * Checks that the match's hash changes with the state that decides the next frame, leaves out what
 * each frame's input supplies, and stays right although terrain bands are cached between calls.
 * The terrain tests take the ordinary hash first and then compare it with one for which every band
 * was marked for rereading. The last tests check the frame input itself: that a frame obeys it,
 * and that the autopilot produces it without disturbing the match or the random sequence.
 */
#include "match/state_hash.h"

#include <gtest/gtest.h>

#include <functional>

#include "fighters/arsenal.h"
#include "fighters/bot_squad.h"
#include "match_fixture.h"
#include "shell/random.h"
#include "world/effect_list.h"
#include "world/item_set.h"
#include "world/level_map.h"
#include "world/particles.h"
#include "world/scoreboard.h"

namespace {

using StateHash = MatchTest;

TEST_F(StateHash, ChangesWithEveryPartOfTheMatchThatDecidesWhatHappensNext) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a human's place", [] { game.player1->x += 0.5f; }},
        {"a human's jump", [] { game.player1->control.rise = 3.0f; }},
        {"a human's weapon held", [] { game.player2->inventory.weapon = 0; }},
        {"a bot's ammunition", [] { game.bots->entries[0].player->inventory.ammo[0] -= 1; }},
        {"a bot's jump latch", [] { game.bots->entries[0].jumpLatch = 1; }},
        {"an item's respawn timer", [] { game.items->records[2].timer = 5.0f; }},
        {"a projectile", [] { game.arsenal->projectiles[game.arsenal->projectileCount++] = Projectile{}; }},
        {"a droplet", [] { game.particles->spawn(700, 500, 2, 1); }},
        {"an effect", [] { game.effects->spawn(700, 500, 1); }},
        {"a terrain pixel", [] {
             // This write goes round the terrain's own writers, so its row has to be marked by
             // hand; otherwise the hash would reuse the value kept for that band.
             game.levelMap->picture.bytes[12345] ^= 1;  // row 2
             game.levelMap->markRowsChanged(2, 2);
         }},
        {"a score", [] { game.scoreboard->addFrags(game.bots->entries[0].player->id, 1); }},
        {"the end of the match", [] { game.matchOver = 1; }},
    };
    for (const Case& c : cases) {
        // Each change gets a new match, so no case builds on the one before. Two humans and one
        // bot are the fewest that give every change above its target.
        start(2, 1);
        const std::uint64_t before = matchStateHash();
        // Hashing again without a change must give the same value, or the difference expected
        // below would prove nothing.
        EXPECT_EQ(matchStateHash(), before) << c.what;
        c.change();
        EXPECT_NE(matchStateHash(), before) << c.what;
    }
}

TEST_F(StateHash, LeavesOutTheSpeedFactorThatEachFrameBringsItself) {
    start(1, 1);
    const std::uint64_t before = matchStateHash();
    // The hash is unaffected because a frame overwrites this value with the one in its input, so
    // it carries nothing over from the frame before.
    game.speedFactor = 7.5f;
    EXPECT_EQ(matchStateHash(), before);
}

// The terrain is hashed band by band and a band is reread only when a writer marked it: a writer that forgets
// leaves a stale band, which shows as a hash that differs from the one of every band reread.
std::uint64_t hashOfEveryBandReread() {
    // Both row numbers are inclusive, hence height - 1. The call also renews the kept bands, so
    // the hash to compare with must be taken before it.
    game.levelMap->markRowsChanged(0, LevelMap::height - 1);
    return matchStateHash();
}

TEST_F(StateHash, EveryTerrainWriterMarksWhatItWrote) {
    struct Case {
        const char* what;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"a scorch mark", [] { scorch(690, floorRow + 5, 20); }},
        {"droplets' stains", [] {
             game.particles->spawn(700, 500, 1, 2000);
             game.particles->draw();
         }},
    };
    for (const Case& c : cases) {
        start(1, 1);
        // The droplet case stains air, so the chosen point must not be solid ground.
        ASSERT_FALSE(solidAt(*game.levelMap, 700, 500));
        // Air that a stain always changes: a stain clears blue.
        setPixel(game.levelMap->picture, 700, 500, Rgb{0, 0, 60});
        const std::uint64_t before = matchStateHash();  // every band hashed, none marked
        c.write();
        // Taken before the full reread, so it relies only on the rows that the writer marked. A
        // forgotten mark leaves an old band in this hash and the comparison below fails.
        const std::uint64_t after = matchStateHash();
        EXPECT_NE(after, before) << c.what;
        EXPECT_EQ(hashOfEveryBandReread(), after) << c.what;
    }
}

TEST_F(StateHash, ThePlayedTerrainHashesAsIfEveryBandWereReread) {
    start(2, 8, 3);
    Image atStart(LevelMap::width, LevelMap::height);
    game.levelMap->picture.copyTo(atStart);
    for (int frame = 0; frame < 1500 && match->loop->running(); ++frame) {
        // Hashing along the way, at frames 0, 64, 128 and so on, makes the later hashes rely on
        // kept bands and marks. A single hash at the end would have no earlier bands to find
        // stale.
        if (frame % 64 == 0) matchStateHash();
        match->loop->runFrame(match->autopilotInput());
    }
    // If the match had not touched the terrain, the two hashes below would agree even with no
    // writer marking anything.
    ASSERT_NE(hashBytes(atStart.bytes.get(), atStart.byteCount()),
              hashBytes(game.levelMap->picture.bytes.get(), game.levelMap->picture.byteCount()))
        << "the match left the terrain as it was";
    const std::uint64_t incremental = matchStateHash();
    EXPECT_EQ(hashOfEveryBandReread(), incremental);
}

using FrameInputs = MatchTest;

TEST_F(FrameInputs, AFrameTakesItsSpeedFactorAndEachHumansActionsFromItsInput) {
    FrameLoop& loop = start(2);
    standAt(player1(), 700.0f, floorRow);
    standAt(player2(), 900.0f, floorRow);
    FrameInput input;
    input.speedFactor = 2.0f;
    input.humanCount = 2;
    // The humans get opposite directions and only the second a weapon press, so actions handed to
    // the wrong fighter would show in both the places and the weapons.
    input.actions[0].set(Actions::right, true);
    input.actions[1].set(Actions::left, true);
    input.actions[1].set(Actions::weaponUp, true);
    loop.runFrame(input);
    EXPECT_EQ(game.speedFactor, 2.0f);
    EXPECT_GT(player1().x, 700.0f);
    EXPECT_LT(player2().x, 900.0f);
    EXPECT_EQ(player1().inventory.weapon, noWeapon);
    EXPECT_EQ(player2().inventory.weapon, 0);  // the gun drawn by one press
}

TEST_F(FrameInputs, TheAutopilotChoosesActionsWithoutTouchingTheMatchOrItsRandomSequence) {
    start(2, 2);
    for (int frame = 0; frame < 200; ++frame) {
        const std::uint64_t before = matchStateHash();
        // The state hash leaves out the random sequence, so that is checked by itself: the next
        // draw after the autopilot must equal the first draw from the same seed. A single number
        // drawn by the autopilot would shift it, and the wide range makes a chance match very
        // unlikely.
        seedRandom(99);
        const FrameInput input = match->autopilotInput();
        const int nextDraw = randomBelow(1 << 30);
        seedRandom(99);
        EXPECT_EQ(nextDraw, randomBelow(1 << 30)) << "frame " << frame;
        EXPECT_EQ(matchStateHash(), before) << "frame " << frame;
        EXPECT_EQ(input.humanCount, 2);
        // The frame runs only after the comparisons, since it changes the match; it gives the
        // autopilot a new situation to judge on the next pass.
        match->loop->runFrame(input);
    }
    // It did steer: both humans have drawn a weapon.
    EXPECT_NE(player1().inventory.weapon, noWeapon);
    EXPECT_NE(player2().inventory.weapon, noWeapon);
}

}  // namespace
