/*
 * Tests weapons and projectiles through the global `game`, which a CombatMatch sets up for the
 * length of a test. A typical test places a fighter with standAt, adds projectiles or fires, makes
 * one call such as checkHits or moveProjectiles, and reads the pools of projectiles, effects,
 * blood and sounds. Random draws come from one shared sequence, so their number and order are part
 * of the behaviour under test. The last part plays the same crowded frames through a plain
 * one-by-one version of the rules and requires the same state after each step.
 */
#include "fighters/arsenal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>

#include "audio/sound_files.h"
#include "shell/random.h"
#include "support/combat_match.h"

namespace {

// Sounds in the order they were queued. The queue is left as it was, so a test that repeats an
// action has to call clearSounds in between.
std::vector<int> queuedSounds() {
    std::vector<int> sounds;
    for (int i = 0; i < game.soundBank->requestCount; ++i)
        sounds.push_back(game.soundBank->requests[i].sound);
    return sounds;
}

// Announcements of the frag table carry no position; these are the ones heard where they happen.
std::vector<int> placedSounds() {
    std::vector<int> sounds;
    for (int i = 0; i < game.soundBank->requestCount; ++i) {
        if (game.soundBank->requests[i].x >= 0) sounds.push_back(game.soundBank->requests[i].sound);
    }
    return sounds;
}

// Resetting the count is enough: the old records stay in the array, but readers stop at the count.
void clearSounds() { game.soundBank->requestCount = 0; }

// Which of the two plays is a random draw, so tests of a single hit accept both.
bool isPainSound(int s) { return s == sound::pain || s == sound::badPain; }

// Rows of the fighter's sheet. Rows 0 and 1 are the empty hand facing left and right, so in the
// rows used here an odd number faces right.
constexpr int rightWithWeapon = 3;
constexpr int leftWithWeapon = 2;

// ---- Shots ----

struct ShotCase {
    const char* what;
    int weapon;
    int frameRow;
    std::vector<std::pair<float, float>> projectiles;  // (x, y) of each new projectile
    float vx;
    // The projectile's kind is also the index of the ammunition it uses up, so one number serves
    // both checks.
    int kind;
    float reload;
    int roundsLeft;  // of the weapon's ammunition kind, from 50
    int sound;
};

class ShotPlacement : public testing::TestWithParam<ShotCase> {};

TEST_P(ShotPlacement, PlacesProjectilesSetsReloadSpendsAmmoAndQueuesSound) {
    const ShotCase& c = GetParam();
    CombatMatch match;
    Player& p = *game.player1;
    standAt(p, 100, 500);
    // The sheet row is what tells fireShot the facing; the cases below differ by it in start
    // position and in the sign of vx.
    p.sprite.frameRow = c.frameRow;
    p.inventory.weaponsOwned[c.weapon] = 1;
    p.inventory.weapon = c.weapon;
    // An equal stock of every kind makes the cost easy to read: 50 minus roundsLeft is what the
    // shot used.
    p.inventory.ammo.fill(50);

    game.arsenal->fireShot(p);

    const Arsenal& a = *game.arsenal;
    // Stops here on a wrong count, because the loop below indexes the expected list by the pool's
    // size.
    ASSERT_EQ(a.projectileCount, static_cast<int>(c.projectiles.size()));
    for (int i = 0; i < a.projectileCount; ++i) {
        EXPECT_FLOAT_EQ(a.projectiles[i].x, c.projectiles[i].first) << i;
        EXPECT_FLOAT_EQ(a.projectiles[i].y, c.projectiles[i].second) << i;
        EXPECT_FLOAT_EQ(a.projectiles[i].vx, c.vx);
        EXPECT_FLOAT_EQ(a.projectiles[i].vy, 0.0f);
        EXPECT_EQ(a.projectiles[i].kind, c.kind);
        EXPECT_EQ(a.projectiles[i].owner, p.id);
    }
    EXPECT_FLOAT_EQ(p.inventory.reloadTimer, c.reload);
    EXPECT_EQ(p.inventory.ammo[c.kind], c.roundsLeft);
    // One sound a shot, even when the shotgun adds two projectiles. It is placed at the fighter's
    // own position, not at the muzzle.
    ASSERT_EQ(queuedSounds(), std::vector<int>{c.sound});
    EXPECT_EQ(game.soundBank->requests[0].x, 100);
    EXPECT_EQ(game.soundBank->requests[0].y, 500);
}

// With the fighter at (100, 500), shots start 35 to the right or 30 to the left of x and 20 above
// the feet: 135 or 70, and 480. The shotgun's pellets are 3 above and 3 below that. The sound is 3
// plus the weapon number, so weapon 8 gives 11. The cost varies by weapon: 1 round for the gun, 2
// for the rocket launcher, 4 for the lazer gun.
INSTANTIATE_TEST_SUITE_P(
    Weapons, ShotPlacement,
    testing::Values(
        ShotCase{"gun_right", 0, rightWithWeapon, {{135, 480}}, 5, 0, 50, 49, 3},
        ShotCase{"gun_left", 0, leftWithWeapon, {{70, 480}}, -5, 0, 50, 49, 3},
        // Drawing the weapon and firing in one frame: the sheet still shows the empty hand.
        ShotCase{"gun_drawn_facing_left", 0, 0, {{70, 480}}, -5, 0, 50, 49, 3},
        ShotCase{"gun_drawn_facing_right", 0, 1, {{135, 480}}, 5, 0, 50, 49, 3},
        ShotCase{"shotgun_two_pellets", 1, rightWithWeapon, {{135, 477}, {135, 483}}, 5, 0, 200, 48, 4},
        ShotCase{"plasmagun", 3, leftWithWeapon, {{70, 480}}, -6, 1, 50, 49, 6},
        ShotCase{"rocket_launcher", 8, leftWithWeapon, {{70, 480}}, -4, 3, 200, 48, 11},
        ShotCase{"lazer_gun", 9, rightWithWeapon, {{135, 480}}, 5, 4, 15, 46, 12}),
    [](const testing::TestParamInfo<ShotCase>& info) { return info.param.what; });

TEST(Shot, FewerRoundsThanAShotNeedsFiresNothingAtAll) {
    CombatMatch match;
    Player& p = *game.player1;
    p.spawn();
    p.inventory.weaponsOwned[Arsenal::shotgun] = 1;
    p.inventory.weapon = Arsenal::shotgun;
    // One round short of the two a shotgun shot costs. The shot goes through update with the
    // firing flag set, as in play, and must leave ammunition, reload and sounds untouched.
    p.inventory.ammo[0] = 1;
    p.control.firing = 1;

    p.update();

    EXPECT_EQ(game.arsenal->projectileCount, 0);
    EXPECT_EQ(p.inventory.ammo[0], 1);
    EXPECT_FLOAT_EQ(p.inventory.reloadTimer, 0.0f);
    EXPECT_TRUE(queuedSounds().empty());
}

TEST(Shot, FullPoolSpendsNothingAndIsSilentButStillReloads) {
    CombatMatch match;
    Player& p = *game.player1;
    standAt(p, 100, 500);
    p.inventory.weapon = 0;
    // Setting the count alone makes the pool look full; the entries themselves play no part in
    // this test.
    game.arsenal->projectileCount = Arsenal::capacity;

    game.arsenal->fireShot(p);

    EXPECT_EQ(game.arsenal->projectileCount, Arsenal::capacity);
    EXPECT_EQ(p.inventory.ammo[0], 50);
    // The reload still starts although nothing flew, so a fighter holding the trigger does not try
    // again on the next frame.
    EXPECT_FLOAT_EQ(p.inventory.reloadTimer, 50.0f);
    EXPECT_TRUE(queuedSounds().empty());
}

// One free entry: the upper pellet flies, and the shot costs what a shotgun shot always costs.
TEST(Shot, ShotgunWithOneFreeEntryFiresTheUpperPelletForTheFullCost) {
    CombatMatch match;
    Player& p = *game.player1;
    standAt(p, 100, 500);
    p.sprite.frameRow = rightWithWeapon;
    p.inventory.weaponsOwned[Arsenal::shotgun] = 1;
    p.inventory.weapon = Arsenal::shotgun;
    Arsenal& a = *game.arsenal;
    // The upper pellet is placed first and takes the last entry, so the lower one at 483 finds no
    // room. The cost stays whole: 50 - 2 = 48.
    a.projectileCount = Arsenal::capacity - 1;

    a.fireShot(p);

    ASSERT_EQ(a.projectileCount, Arsenal::capacity);
    EXPECT_FLOAT_EQ(a.projectiles[Arsenal::capacity - 1].x, 135.0f);
    EXPECT_FLOAT_EQ(a.projectiles[Arsenal::capacity - 1].y, 477.0f);
    EXPECT_EQ(p.inventory.ammo[0], 48);
    EXPECT_FLOAT_EQ(p.inventory.reloadTimer, 200.0f);
    EXPECT_EQ(queuedSounds(), std::vector<int>{sound::firstShot + Arsenal::shotgun});
}

// The expected side is given apart from the row, so that the projectile's direction and the beam's
// can both be held against it.
struct BeamCase {
    int frameRow;
    bool right;
};

class LazerBeam : public testing::TestWithParam<BeamCase> {};

// The beam is drawn on the side its projectile flies to.
TEST_P(LazerBeam, IsDrawnOnTheSideTheShotFlies) {
    CombatMatch match;
    Player& p = *game.player1;
    standAt(p, 400, 500);
    game.levelMap->setCamera(240, 400);  // the fighter's left edge at screen column 160, feet at row 100
    p.sprite.frameRow = GetParam().frameRow;
    p.inventory.weapon = Arsenal::lazerGun;
    // A lazer shot costs 4 of this kind, so 10 is enough for the one fired here.
    p.inventory.ammo[4] = 10;

    game.arsenal->fireShot(p);
    // A copy of the random state right after the shot. If drawBeam drew even one number, the copy
    // and the live sequence would give different next values.
    RandomSequence fired = game.random;
    game.arsenal->drawBeam();
    EXPECT_EQ(fired.next(), game.random.next()) << "the beam's draws are the shot's, not the drawing's";

    int beamPixels = 0;
    // Both start outside the screen's columns, so the first beam pixel found sets them.
    int leftmost = 320;
    int rightmost = -1;
    const Image& screen = *game.screen;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const std::uint8_t* px = screen.bytes.get() + (y * 320 + x) * 3;
            // Pixels are stored blue, green, red, so this is the beam's colour with 50 of red.
            // Other pixels are passed over.
            if (px[0] == 100 && px[1] == 100 && px[2] == 50) {
                ++beamPixels;
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
    }
    ASSERT_GT(beamPixels, 50);
    const bool flewRight = game.arsenal->projectiles[0].vx > 0;
    EXPECT_EQ(flewRight, GetParam().right);
    // The fighter's left edge is at column 160, so the near end is fixed at 160 + 40 = 200 or 160
    // - 20 = 140. The far end varies from shot to shot, and the bounds allow a span of 60 columns
    // on either side: 259 to 318, or 2 to 61.
    if (GetParam().right) {
        EXPECT_EQ(leftmost, 200);
        EXPECT_GE(rightmost, 259);
        EXPECT_LE(rightmost, 318);
    } else {
        EXPECT_EQ(rightmost, 140);
        EXPECT_LE(leftmost, 61);
        EXPECT_GE(leftmost, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Facings, LazerBeam,
                         testing::Values(BeamCase{rightWithWeapon, true}, BeamCase{leftWithWeapon, false},
                                         BeamCase{0, false}, BeamCase{1, true}));

// ---- Hits ----

struct HitCase {
    int kind;
    int damage;
};

class HitByKind : public testing::TestWithParam<HitCase> {};

TEST_P(HitByKind, LowersHealthSpraysThreeDropletsPerPointAndExplodes) {
    const HitCase& c = GetParam();
    CombatMatch match;
    Player& p = *game.player1;
    standAt(p, 800, 600);
    // High enough that even the 50 points of kind 4 do not kill, so no respawn or death burst
    // mixes into the counts.
    p.inventory.health = 200;
    // The fractions show that sounds and effects take the position cut to whole numbers: 805.5 and
    // 590.7 become 805 and 590. Owner 7 names no fighter in this match.
    addProjectile(805.5f, 590.7f, 3, c.kind, 7);

    game.arsenal->checkHits(p);

    EXPECT_EQ(p.inventory.health, 200 - c.damage);
    EXPECT_EQ(game.particles->count, 3 * c.damage);
    const std::vector<int> sounds = queuedSounds();
    // The pain is queued before the explosion, and both lie at the projectile's place, not the
    // fighter's.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_TRUE(isPainSound(sounds[0]));
    EXPECT_EQ(sounds[1], sound::firstExplosion + c.kind);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(game.soundBank->requests[i].x, 805);
        EXPECT_EQ(game.soundBank->requests[i].y, 590);
    }
    ASSERT_EQ(game.effects->count, 1);
    EXPECT_EQ(game.effects->records[0].x, 805);
    EXPECT_EQ(game.effects->records[0].y, 590);
    EXPECT_EQ(game.effects->records[0].kind, c.kind);
    // Struck low in the box: even nails and rockets stop here below the nightmare skill.
    EXPECT_EQ(game.arsenal->projectileCount, 0);
}

// Damage grows by 10 with the kind, so kind 3 takes 40 points and sprays 3 * 40 = 120 droplets.
INSTANTIATE_TEST_SUITE_P(Kinds, HitByKind,
                         testing::Values(HitCase{0, 10}, HitCase{1, 20}, HitCase{2, 30}, HitCase{3, 40},
                                         HitCase{4, 50}));

TEST(Hit, BloodOffSpraysNothing) {
    CombatMatch match;
    game.bloodAmount = 0;
    Player& p = *game.player1;
    standAt(p, 800, 600);
    addProjectile(805, 590, 3, 0, 7);

    game.arsenal->checkHits(p);

    EXPECT_EQ(p.inventory.health, 90);
    EXPECT_EQ(game.particles->count, 0);
}

// Offsets from the fighter's position, where y is the feet and up is negative.
struct BoxCase {
    float dx;
    float dy;
    bool hit;
};

class HitBox : public testing::TestWithParam<BoxCase> {};

TEST_P(HitBox, BoundsAreInclusive) {
    CombatMatch match;
    Player& p = *game.player1;
    standAt(p, 800, 600);
    addProjectile(800 + GetParam().dx, 600 + GetParam().dy, 0, 0, 7);

    game.arsenal->checkHits(p);

    // Kind 0 takes 10 points, so a hit leaves 90 of the starting 100. A miss must leave both the
    // health and the projectile.
    EXPECT_EQ(p.inventory.health, GetParam().hit ? 90 : 100);
    EXPECT_EQ(game.arsenal->projectileCount, GetParam().hit ? 0 : 1);
}

// The box reaches from 5 left to 20 right of x and from 40 above to 5 below the feet. Quarters are
// exact in a float, so a point on the edge and one just past it are told apart without rounding.
INSTANTIATE_TEST_SUITE_P(Edges, HitBox,
                         testing::Values(BoxCase{-5, 0, true}, BoxCase{-5.25f, 0, false},
                                         BoxCase{20, 0, true}, BoxCase{20.25f, 0, false},
                                         BoxCase{0, -40, true}, BoxCase{0, -40.25f, false},
                                         BoxCase{0, 5, true}, BoxCase{0, 5.25f, false}));

TEST(Hit, PainSoundIsMostlyTheOrdinaryOne) {
    CombatMatch match;
    game.bloodAmount = 0;
    Player& p = *game.player1;
    standAt(p, 800, 600);
    // A fixed seed makes the 300 draws the same on every run, so the bounds below cannot fail by
    // chance.
    seedRandom(11);
    int ordinary = 0;
    int bad = 0;
    for (int n = 0; n < 300; ++n) {
        // Health is put back because ten hits would kill and add further sounds; the queue is
        // emptied so that the first entry is this hit's pain.
        p.inventory.health = 100;
        clearSounds();
        addProjectile(805, 590, 0, 0, 7);
        game.arsenal->checkHits(p);
        const int pain = queuedSounds().at(0);
        ordinary += pain == sound::pain;
        bad += pain == sound::badPain;
    }
    EXPECT_EQ(ordinary + bad, 300);
    // Three values of ten give the bad pain.
    EXPECT_GT(bad, 60);
    EXPECT_LT(bad, 120);
}

TEST(Death, FatalHitCreditsTheKillerBurstsBloodRespawnsThenExplodes) {
    CombatMatch match({.twoPlayers = true});
    Player& victim = *game.player1;
    Player& killer = *game.player2;
    standAt(victim, 800, 600);
    // Exactly the damage of kind 4. Health lands on 0, which already counts as death.
    victim.inventory.health = 50;
    victim.inventory.frags = 4;
    victim.inventory.weapon = 6;
    victim.inventory.ammo[4] = 9;
    addProjectile(805, 590, 4, 4, killer.id);

    game.arsenal->checkHits(*game.player1);

    // The change in the frag table may queue announcements without a place. They are left out
    // here, so the three placed sounds can be checked in order.
    const std::vector<int> sounds = placedSounds();
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_TRUE(isPainSound(sounds[0]));
    EXPECT_EQ(sounds[1], sound::frag);
    EXPECT_EQ(sounds[2], sound::firstExplosion + 4);
    // Taken from the whole queue, announcements included: the explosion comes after everything the
    // death itself queues.
    const SoundRequest& last = game.soundBank->requests[game.soundBank->requestCount - 1];
    EXPECT_EQ(last.x, 805);
    EXPECT_EQ(last.y, 590);
    EXPECT_EQ(killer.inventory.frags, 1);
    EXPECT_EQ(game.scoreboard->entries[0].id, killer.id);
    EXPECT_EQ(game.scoreboard->entries[0].frags, 1);
    // The hit sprays 3 * 50 = 150 droplets and the death adds a burst of 400.
    EXPECT_EQ(game.particles->count, 150 + 400);
    // Back at the one spawn point, fresh, with the frags kept.
    EXPECT_FLOAT_EQ(victim.x, 400.0f);
    EXPECT_FLOAT_EQ(victim.y, static_cast<float>(CombatMatch::floorRow));
    EXPECT_EQ(victim.inventory.health, 100);
    // The respawn takes away the weapon and the ammunition set above, but the frags must survive
    // it.
    EXPECT_EQ(victim.inventory.weapon, noWeapon);
    EXPECT_EQ(victim.inventory.ammo[4], 0);
    EXPECT_EQ(victim.inventory.frags, 4);
    EXPECT_EQ(game.arsenal->projectileCount, 0);
}

TEST(Death, KilledByOwnRocketLosesAFrag) {
    CombatMatch match({.bots = 1});
    Player& p = *game.player1;
    standAt(p, 800, 600);
    p.inventory.health = 30;
    p.inventory.frags = 2;
    // The projectile's owner is the victim, so the death costs a frag instead of giving one.
    addProjectile(805, 590, 4, 3, p.id);

    game.arsenal->checkHits(p);

    EXPECT_EQ(p.inventory.frags, 1);
    EXPECT_EQ(match.bot(0).inventory.frags, 0);
    EXPECT_EQ(game.scoreboard->entries[0].id, match.bot(0).id);
    EXPECT_EQ(game.scoreboard->entries[1].id, p.id);
    // The fighter's own count and the table are kept apart. The test set only the fighter's to 2,
    // so that falls to 1, while the table's row goes from 0 to -1 and sorts below the bot.
    EXPECT_EQ(game.scoreboard->entries[1].frags, -1);
}

// Who the killer is, from the id alone; the victim is player 1.
struct CreditCase {
    const char* what;
    bool twoPlayers;
    int owner;
    // A bot's place in the squad differs from its id, which also depends on how many humans play.
    int creditedBot;  // squad position, or -1
    bool player2Credited;
};

class FragCredit : public testing::TestWithParam<CreditCase> {};

TEST_P(FragCredit, GoesToTheFighterTheIdNames) {
    const CreditCase& c = GetParam();
    CombatMatch match({.twoPlayers = c.twoPlayers, .bots = 2});
    Player& victim = *game.player1;
    standAt(victim, 800, 600);
    // The 10 points of a kind 0 hit are just enough to kill.
    victim.inventory.health = 10;
    addProjectile(805, 590, 0, 0, c.owner);

    game.arsenal->checkHits(victim);

    EXPECT_EQ(victim.inventory.health, 100) << "the victim died and respawned";
    for (int j = 0; j < 2; ++j) EXPECT_EQ(match.bot(j).inventory.frags, j == c.creditedBot ? 1 : 0) << j;
    if (c.twoPlayers) {
        EXPECT_EQ(game.player2->inventory.frags, c.player2Credited ? 1 : 0);
    }
    EXPECT_EQ(victim.inventory.frags, 0);
    const bool anyone = c.creditedBot >= 0 || c.player2Credited;
    // The sum over the whole table shows a frag given to the wrong row as well as one that is
    // missing. With no valid owner it must stay 0.
    int total = 0;
    for (int i = 0; i < game.scoreboard->count; ++i) total += game.scoreboard->entries[i].frags;
    EXPECT_EQ(total, anyone ? 1 : 0);
    if (anyone) {
        EXPECT_EQ(game.scoreboard->entries[0].id, c.owner);
    }
}

// Player 1 has id 0. With one human the bots start at id 1, with two at id 2, because player 2
// takes id 1. With two bots the first id that names nobody is therefore 3 or 4. A negative id must
// be turned down too, not used as an index.
INSTANTIATE_TEST_SUITE_P(Ids, FragCredit,
                         testing::Values(CreditCase{"one_human_id1_is_bot0", false, 1, 0, false},
                                         CreditCase{"one_human_id2_is_bot1", false, 2, 1, false},
                                         CreditCase{"one_human_id3_is_nobody", false, 3, -1, false},
                                         CreditCase{"two_humans_id1_is_player2", true, 1, -1, true},
                                         CreditCase{"two_humans_id2_is_bot0", true, 2, 0, false},
                                         CreditCase{"two_humans_id3_is_bot1", true, 3, 1, false},
                                         CreditCase{"two_humans_id4_is_nobody", true, 4, -1, false},
                                         CreditCase{"negative_id_is_nobody", true, -3, -1, false}),
                         [](const testing::TestParamInfo<CreditCase>& info) { return info.param.what; });

TEST(Death, RestOfThePoolIsTestedAtTheSpawnPoint) {
    CombatMatch match;
    Player& p = *game.player1;
    standAt(p, 800, 600);
    // The first projectile kills and the fighter comes back at x 400 with 100 health. The second,
    // at 405, is then inside the new box and takes 20, leaving 80. The third lies where the
    // fighter used to be and stays in the pool.
    p.inventory.health = 10;
    addProjectile(805, 590, 0, 0, 7);
    addProjectile(405, 590, 1, 1, 7);  // beside the spawn point
    addProjectile(805, 590, 0, 0, 7);  // where the fighter stood

    game.arsenal->checkHits(p);

    EXPECT_EQ(p.inventory.health, 80);
    ASSERT_EQ(game.arsenal->projectileCount, 1);
    EXPECT_FLOAT_EQ(game.arsenal->projectiles[0].x, 805.0f);
}

// ---- Nails and rockets flying through ----

struct FlyThroughCase {
    const char* what;
    int skill;
    int kind;
    float vx;
    float y;  // the fighter's feet are at 600
    // Frames in which the projectile does damage. A flight through the box is not one hit but one
    // for each frame spent inside.
    int hits;
};

class FlyThrough : public testing::TestWithParam<FlyThroughCase> {};

TEST_P(FlyThrough, HitsOnEveryFrameItOverlapsTheBoxUnlessStopped) {
    const FlyThroughCase& c = GetParam();
    CombatMatch match({.skill = c.skill});
    game.bloodAmount = 0;
    Player& p = *game.player1;
    standAt(p, 800, 600);
    // The longest flights take 9 * 30 = 270 or 7 * 40 = 280 points, so the fighter does not die
    // and move away.
    p.inventory.health = 1000;
    addProjectile(795, c.y, c.vx, c.kind, 7);

    // The hit test comes before the move, so the start at 795, right on the box's edge, already
    // counts. Twenty frames carry a rocket to 875 and a nail to 855, well past the far edge at
    // 820.
    for (int frame = 0; frame < 20; ++frame) {
        game.arsenal->checkHits(p);
        game.arsenal->moveProjectiles();
    }

    EXPECT_EQ(p.inventory.health, 1000 - c.hits * game.arsenal->ammoKinds[c.kind].damage);
}

// Below skill 3 a second, lower limit decides: a nail or rocket stops when it is no more than 25
// above the feet, so at y 575 it ends and at 570 it flies on. At skill 3 that limit does not apply
// to these two kinds. Kind 4 stops at every height tried.
INSTANTIATE_TEST_SUITE_P(
    Skills, FlyThrough,
    testing::Values(
        // The box runs from x 795 to 820: rockets are in it at 795, 799, ... 819, nails at 795, 798, ... 819.
        FlyThroughCase{"nightmare_rocket_low", 3, 3, 4, 590, 7},
        FlyThroughCase{"nightmare_nail_low", 3, 2, 3, 590, 9},
        FlyThroughCase{"nightmare_rail_stops", 3, 4, 4, 590, 1},
        FlyThroughCase{"hardcore_rocket_low_stops", 2, 3, 4, 590, 1},
        FlyThroughCase{"hardcore_rocket_high_flies_on", 2, 3, 4, 570, 7},
        FlyThroughCase{"easy_nail_high_flies_on", 0, 2, 3, 565, 9},
        FlyThroughCase{"easy_nail_at_the_stop_line", 0, 2, 3, 575, 1}),
    [](const testing::TestParamInfo<FlyThroughCase>& info) { return info.param.what; });

TEST(FlyThrough, RocketThatKillsFliesOnFromTheRespawnedTarget) {
    CombatMatch match;
    Player& p = *game.player1;
    standAt(p, 800, 600);
    p.inventory.health = 40;
    addProjectile(805, 590, 4, 3, 7);

    // At y 590 the rocket would stop in a target that stayed put. The kill moves the fighter to x
    // 400 before that is decided, so the rocket is no longer in the box and is kept.
    game.arsenal->checkHits(p);

    EXPECT_FLOAT_EQ(p.x, 400.0f);
    EXPECT_EQ(game.arsenal->projectileCount, 1);
}

// ---- Flight ----

TEST(Flight, MovesBySpeedTimesSpeedFactor) {
    CombatMatch match;
    game.speedFactor = 1.5f;
    // Kinds 0 and 1 leave no trail of explosions, so the effect count can be required to be 0. The
    // moves are 1.5 * 5 = 7.5 and 1.5 * -3 = -4.5.
    addProjectile(500, 500, 5, 0, 0);
    addProjectile(500, 500, -3, 1, 0);

    game.arsenal->moveProjectiles();

    ASSERT_EQ(game.arsenal->projectileCount, 2);
    EXPECT_FLOAT_EQ(game.arsenal->projectiles[0].x, 507.5f);
    EXPECT_FLOAT_EQ(game.arsenal->projectiles[1].x, 495.5f);
    EXPECT_FLOAT_EQ(game.arsenal->projectiles[0].y, 500.0f);
    EXPECT_EQ(game.effects->count, 0);
}

struct ImpactCase {
    const char* what;
    float x;
    float y;
    float vx;
    bool explodes;
};

class Impact : public testing::TestWithParam<ImpactCase> {};

TEST_P(Impact, ExplodesAndEndsOnGroundAndAtTheMargins) {
    const ImpactCase& c = GetParam();
    CombatMatch match;
    // Kind 1 draws no random trail, so an effect found here can come from the impact alone.
    addProjectile(c.x, c.y, c.vx, 1, 0);

    game.arsenal->moveProjectiles();

    EXPECT_EQ(game.arsenal->projectileCount, c.explodes ? 0 : 1);
    EXPECT_EQ(queuedSounds(), c.explodes ? std::vector<int>{sound::firstExplosion + 1} : std::vector<int>{});
    ASSERT_EQ(game.effects->count, c.explodes ? 1 : 0);
    if (c.explodes) {
        // The explosion lies where the projectile has moved to, not where it was before the step.
        EXPECT_EQ(game.effects->records[0].x, static_cast<int>(c.x + c.vx));
        EXPECT_EQ(game.effects->records[0].y, static_cast<int>(c.y));
    }
}

// The place after the move decides. On the left, 5 - 3 = 2 touches the margin and 6 - 3 = 3 does
// not; on the right, 1515 touches and 1514 does not. The floor begins at row 600, so 599 still
// flies.
INSTANTIATE_TEST_SUITE_P(Places, Impact,
                         testing::Values(ImpactCase{"open_air", 500, 500, 3, false},
                                         ImpactCase{"on_the_floor", 500, 600, 3, true},
                                         ImpactCase{"just_above_the_floor", 500, 599, 3, false},
                                         ImpactCase{"left_margin", 5, 500, -3, true},
                                         ImpactCase{"near_left_margin", 6, 500, -3, false},
                                         ImpactCase{"right_margin", 1512, 500, 3, true},
                                         ImpactCase{"near_right_margin", 1511, 500, 3, false}),
                         [](const testing::TestParamInfo<ImpactCase>& info) { return info.param.what; });

TEST(Flight, ScorchDigsOnlyInWormsMode) {
    for (const int worms : {0, 1}) {
        // A new match in each pass brings back an undamaged level, so the first pass cannot affect
        // the second.
        CombatMatch match;
        game.wormsMode = worms;
        addProjectile(500, 610, 0, 1, 0);
        // One ground pixel close to the impact at (500, 610), 12 columns right and 5 rows up. A
        // scorch makes it darker, which shows in its first byte.
        const std::uint8_t* ground = game.levelMap->picture.bytes.get() + (605 * LevelMap::width + 512) * 3;
        const std::uint8_t before = ground[0];

        game.arsenal->moveProjectiles();

        EXPECT_EQ(game.arsenal->projectileCount, 0);
        EXPECT_EQ(ground[0] < before, worms == 1) << "worms mode " << worms;
    }
}

struct TrailCase {
    float speedFactor;
    int chancesIn100;
};

class Trail : public testing::TestWithParam<TrailCase> {};

// Projectiles that do not move, so that every draw is a trail draw and nothing meets the ground.
TEST_P(Trail, NailsAndRocketsExplodeAlongTheWayByChance) {
    const TrailCase& c = GetParam();
    CombatMatch match;
    game.speedFactor = c.speedFactor;
    // Laid out in rows of 500 in open air, with kinds 2, 3 and 4 in turn. Two in three can leave a
    // trail, and kind 4 stands between them to show that it takes no draw.
    for (int i = 0; i < Arsenal::capacity; ++i)
        addProjectile(300 + i % 500, 300 + i / 500 * 50, 0, 2 + i % 3, 0);
    std::srand(5);
    int expected = 0;
    for (int i = 0; i < Arsenal::capacity; ++i) {
        // The kind is tested first, so a number is drawn just for nails and rockets. Drawing for
        // kind 4 as well would shift the sequence against the one moveProjectiles uses.
        if (i % 3 < 2 && std::rand() % 100 >= 100 - c.chancesIn100) ++expected;
    }
    // Same seed as the prediction above, given after it, so the game starts from the first number
    // again and must reach the same count.
    seedRandom(5);

    game.arsenal->moveProjectiles();

    EXPECT_EQ(game.effects->count, expected);
    EXPECT_EQ(game.arsenal->projectileCount, Arsenal::capacity);
    // About chancesIn100 of the 667 nails and rockets.
    EXPECT_NEAR(expected, 667 * c.chancesIn100 / 100.0, 60);
}

// A trail explosion needs a draw from 0 to 99 above 80 - 5 * speedFactor. At 1 that is above 75,
// leaving 76 to 99 or 24 values; at 2 it is above 70, or 29 values; at 0.5 it is above 77.5, or 22
// values.
INSTANTIATE_TEST_SUITE_P(SpeedFactors, Trail,
                         testing::Values(TrailCase{1.0f, 24}, TrailCase{2.0f, 29}, TrailCase{0.5f, 22}));

// ---- Drawing ----

TEST(Draw, ProjectilesShowTheirKindAndDirectionAtTheCamera) {
    CombatMatch match;
    game.levelMap->setCamera(400, 400);
    // On the screen this is (500 - 400, 450 - 400) = (100, 50). The picture stands on that row, so
    // it fills rows 40 to 49 and columns 100 to 119, and row 50 is still black.
    addProjectile(500, 450, 3, 2, 0);
    addProjectile(600, 500, -3, 4, 0);

    game.arsenal->drawProjectiles();

    auto colourAt = [](int x, int y) {
        const std::uint8_t* px = game.screen->bytes.get() + (y * 320 + x) * 3;
        // Reversed from the stored blue, green, red, to match the order frameColour gives.
        return std::vector<int>{px[2], px[1], px[0]};
    };
    auto frameColour = [](int column, int row) {
        const Rgb c = weaponFrameColour(column, row);
        return std::vector<int>{c.red, c.green, c.blue};
    };
    // The column is the kind; the row is 1 for flight to the right and 0 for flight to the left.
    EXPECT_EQ(colourAt(100, 40), frameColour(2, 1));
    EXPECT_EQ(colourAt(119, 49), frameColour(2, 1));
    EXPECT_EQ(colourAt(100, 50), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(colourAt(200, 95), frameColour(4, 0));
}

// ---- One pass removal gives what one-by-one removal gives ----

bool inBox(const Player& p, const Projectile& q, float above) {
    // All four edges belong to the box. `above` is 40 for the hit itself and 25 for the lower part
    // that stops nails and rockets.
    return p.x - 5 <= q.x && q.x <= p.x + 20 && p.y - above <= q.y && q.y <= p.y + 5;
}

// The flight as the rules read, removing each ended projectile on its own.
void moveOneByOne() {
    Arsenal& a = *game.arsenal;
    // The position moves on only when the projectile stays. After a removal the next one has slid
    // into place i and would be skipped otherwise.
    for (int i = 0; i < a.projectileCount;) {
        Projectile& q = a.projectiles[i];
        q.x += game.speedFactor * q.vx;
        q.y += game.speedFactor * q.vy;
        a.sprite.x = static_cast<int>(q.x);
        a.sprite.y = static_cast<int>(q.y);
        // The draw happens before the terrain test and just for kinds 2 and 3, as the sequence
        // requires. A projectile may explode here and once more on the ground below.
        if ((q.kind == 2 || q.kind == 3) && randomBelow(100) > 80 - 5 * game.speedFactor) a.explode(i);
        if (a.sprite.touchesTerrain(TerrainSide::Above) || a.sprite.touchesTerrain(TerrainSide::Right) ||
            a.sprite.touchesTerrain(TerrainSide::Below) || a.sprite.touchesTerrain(TerrainSide::Left)) {
            a.explode(i);
            a.removeProjectile(i);
            continue;
        }
        ++i;
    }
}

void checkHitsOneByOne(Player& p) {
    Arsenal& a = *game.arsenal;
    for (int i = 0; i < a.projectileCount;) {
        const Projectile q = a.projectiles[i];
        if (!inBox(p, q, 40)) {
            ++i;
            continue;
        }
        const int d = a.ammoKinds[q.kind].damage;
        p.inventory.health -= d;
        // The blood's draw comes before the pain's in the next statement. Swapping the two would
        // change both results and break the comparison with checkHits.
        game.particles->spawn(static_cast<int>(q.x), static_cast<int>(q.y), randomBelow(4) + 1, d * 3);
        game.soundBank->enqueue(static_cast<int>(q.x), static_cast<int>(q.y), randomBelow(10) > 2 ? 1 : 0);
        if (p.inventory.health <= 0) {
            game.soundBank->enqueue(static_cast<int>(q.x), static_cast<int>(q.y), 2);
            // A fighter's own projectile costs a frag. For another owner fighterById decides, and
            // a null result means that nobody is credited.
            if (q.owner == p.id) {
                p.inventory.frags -= 1;
                game.scoreboard->addFrags(p.id, -1);
            } else if (Player* killer = fighterById(q.owner)) {
                killer->inventory.frags += 1;
                game.scoreboard->addFrags(q.owner, +1);
            }
            game.particles->spawn(static_cast<int>(q.x), static_cast<int>(q.y), 2, 400);
            // The fighter moves before the explosion and before fliesOn is worked out, so the
            // second box test below uses the spawn point.
            p.spawn();
        }
        a.explode(i);
        // At skill 3 nails and rockets go on regardless. At other skills they go on when they are
        // outside the lower part of the box, which is also true after the target has respawned
        // elsewhere.
        const bool fliesOn = (q.kind == 2 || q.kind == 3) && (game.skill == 3 || !inBox(p, q, 25));
        if (fliesOn) {
            ++i;
        } else {
            a.removeProjectile(i);
        }
    }
}

// Folds the bytes into one number, and their order matters because each step multiplies what came
// before. The unsigned arithmetic wraps by definition. An empty range returns the start value, so
// two empty pools agree.
std::uint64_t digest(const std::uint8_t* bytes, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

template <typename T>
std::uint64_t digestOf(const T* first, int count) {
    // Hashes the records as raw bytes, so it suits types without padding; records with gaps go
    // through digestFields. The count keeps stale entries past the end of a pool out of the
    // result.
    return digest(reinterpret_cast<const std::uint8_t*>(first), sizeof(T) * static_cast<std::size_t>(count));
}

// Field by field, leaving out the padding between them.
template <typename T, typename... Fields>
std::uint64_t digestFields(const T* first, int count, Fields... fields) {
    std::vector<std::uint8_t> bytes;
    auto add = [&bytes](const auto& value) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(value));
    };
    // Walks the records in order and, within a record, the member pointers in the order given, so
    // a value that moved to another record or field changes the digest.
    for (int i = 0; i < count; ++i) (add(first[i].*fields), ...);
    return digest(bytes.data(), bytes.size());
}

// Everything the two ways of removal could leave differently, after one step.
struct Outcome {
    // Sizes are kept beside the digests because a digest says only that something differs, while a
    // size hints at what.
    int poolSize = 0;
    std::uint64_t pool = 0;
    std::uint64_t level = 0;
    int effectCount = 0;
    std::uint64_t effects = 0;
    int soundCount = 0;
    std::uint64_t sounds = 0;
    int bloodCount = 0;
    std::uint64_t blood = 0;
    std::vector<float> fighters;  // x, y, health and frags of each
    std::vector<int> scores;      // id and frags of each row
    // The next number of the shared sequence. If one way drew more or fewer numbers than the
    // other, this would differ even with equal pools.
    int nextRandom = 0;
    // Memberwise and exact, floats included: both ways must do the same arithmetic, not merely
    // come close.
    bool operator==(const Outcome&) const = default;
};

// Used by the test framework when two outcomes differ; the digests are left out as they tell a
// reader nothing.
std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << "pool " << o.poolSize << ", effects " << o.effectCount << ", sounds " << o.soundCount
               << ", blood " << o.bloodCount;
}

Outcome outcome() {
    Outcome o;
    const Arsenal& a = *game.arsenal;
    o.poolSize = a.projectileCount;
    o.pool = digestOf(a.projectiles.get(), a.projectileCount);
    o.level = digest(game.levelMap->picture.bytes.get(), game.levelMap->picture.byteCount());
    o.effectCount = game.effects->count;
    o.effects = digestFields(game.effects->records.get(), game.effects->count, &Effect::x, &Effect::y,
                             &Effect::kind, &Effect::frame);
    o.soundCount = game.soundBank->requestCount;
    o.sounds = digestOf(game.soundBank->requests.data(), game.soundBank->requestCount);
    o.bloodCount = game.particles->count;
    o.blood = digestFields(game.particles->records.get(), game.particles->count, &BloodParticle::x,
                           &BloodParticle::y, &BloodParticle::vx, &BloodParticle::vy, &BloodParticle::red);
    // Player 1 and the bots. The busy match has no second human, so these are all its fighters.
    std::vector<Player*> everyone{game.player1.get()};
    for (int j = 0; j < game.bots->count; ++j) everyone.push_back(game.bots->entries[j].player.get());
    for (const Player* p : everyone) {
        o.fighters.insert(o.fighters.end(), {p->x, p->y, static_cast<float>(p->inventory.health),
                                             static_cast<float>(p->inventory.frags)});
    }
    for (int i = 0; i < game.scoreboard->count; ++i) {
        o.scores.push_back(game.scoreboard->entries[i].id);
        o.scores.push_back(game.scoreboard->entries[i].frags);
    }
    // Taking the number moves the sequence on. This does no harm as both runs call outcome at the
    // same points.
    o.nextRandom = randomNumber();
    return o;
}

// A crowded pool around the spawn point, where the target stands and comes back to: projectiles in the
// ground and in the air, at the margin, and many in the hit box, of every kind and owner.
void fillBusyPool() {
    // The same seed gives both runs the same pool. The layout uses std::rand, and the game's own
    // sequence is seeded later, before the first frame.
    std::srand(2024);
    // The target itself, the two bots, and an id that names nobody, so own kills, credited kills
    // and uncredited ones can all occur.
    const int owners[] = {0, 1, 2, 9};
    for (int i = 0; i < Arsenal::capacity; ++i) {
        const float x =
            static_cast<float>(std::rand() % 200 + 300) + static_cast<float>(std::rand() % 4) * 0.25f;
        const float y = static_cast<float>(std::rand() % 70 + 550);
        const float vx = static_cast<float>(std::rand() % 13 - 6);
        // Every fiftieth projectile starts at x 4, by the left margin, where flight to the left
        // ends it at once.
        addProjectile(i % 50 == 0 ? 4.0f : x, y, vx, std::rand() % 5, owners[std::rand() % 4]);
    }
}

// Eight frames of hit tests and flight, with what each step left.
std::vector<Outcome> busyFrames(int skill, bool onePass) {
    CombatMatch match({.bots = 2, .skill = skill});
    // Explosions then dig into the ground, so a different order of removal can show in the level
    // picture as well.
    game.wormsMode = 1;
    game.speedFactor = 1.3f;
    fillBusyPool();
    standAt(*game.player1, 400, CombatMatch::floorRow);
    // Seeded after the pool and the fighter are in place, so both runs enter the first frame with
    // the same sequence.
    seedRandom(77);
    std::vector<Outcome> steps;
    for (int frame = 0; frame < 8; ++frame) {
        if (onePass) {
            game.arsenal->checkHits(*game.player1);
        } else {
            checkHitsOneByOne(*game.player1);
        }
        // Recorded after the hits and again after the flight, so a mismatch points to one of the
        // two steps: even numbers are hits, odd ones flight.
        steps.push_back(outcome());
        if (onePass) {
            game.arsenal->moveProjectiles();
        } else {
            moveOneByOne();
        }
        steps.push_back(outcome());
        // The pools are emptied by hand in place of the frame loop. Left to fill up, they would
        // drop later entries and hide differences.
        game.soundBank->requestCount = 0;
        game.particles->count = 0;
        game.effects->count = 0;
    }
    return steps;
}

class OnePassRemoval : public testing::TestWithParam<int> {};

TEST_P(OnePassRemoval, MatchesOneByOneRemoval) {
    // Each run builds its own match, so the second starts from the same state and not from what
    // the first left behind.
    const std::vector<Outcome> reference = busyFrames(GetParam(), false);
    const std::vector<Outcome> actual = busyFrames(GetParam(), true);

    ASSERT_EQ(reference.size(), actual.size());
    for (std::size_t step = 0; step < reference.size(); ++step)
        EXPECT_EQ(reference[step], actual[step]) << step;
    // The pool was busy: hits, deaths and impacts all happened.
    EXPECT_LT(reference.back().poolSize, Arsenal::capacity - 100);
    // Guards against a test that passes because nothing happened: the first hit step must already
    // spray a lot of blood, and the frag table must change over the frames.
    EXPECT_GT(reference.front().bloodCount, 400);
    EXPECT_NE(reference.front().scores, reference.back().scores);
}

// Skill 3 lets nails and rockets pass through a target; 0 and 2 use the lower stop limit, so both
// branches are compared.
INSTANTIATE_TEST_SUITE_P(Skills, OnePassRemoval, testing::Values(0, 2, 3));

TEST(RemoveProjectile, KeepsTheOrderOfTheRestAndIgnoresPositionsOutsideThePool) {
    CombatMatch match;
    for (int i = 0; i < 4; ++i) addProjectile(100.0f + i, 500, 1, 0, 0);
    Arsenal& a = *game.arsenal;

    // Leaves 100, 102 and 103 in that order. Position 3 is then one past the end: its entry still
    // exists in the array, but it is outside the pool, so removing or exploding it must do
    // nothing.
    a.removeProjectile(1);
    a.removeProjectile(-1);
    a.removeProjectile(3);
    a.explode(3);

    ASSERT_EQ(a.projectileCount, 3);
    EXPECT_FLOAT_EQ(a.projectiles[0].x, 100.0f);
    EXPECT_FLOAT_EQ(a.projectiles[1].x, 102.0f);
    EXPECT_FLOAT_EQ(a.projectiles[2].x, 103.0f);
    EXPECT_EQ(game.effects->count, 0);
}

}  // namespace
