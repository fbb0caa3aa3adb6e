/*
 * Drives a fighter through the small level one frame at a time and checks what each update leaves
 * behind. A test sets position, inventory and control fields directly, as if keys had been read,
 * calls update, spawn, draw or placeCamera, then reads the fighter, the queued sounds, the
 * projectile count or the screen bytes. The fighter and the tests meet in the global game object,
 * which the level fills with new objects for each test. Cases looped inside one test share those
 * objects, so such loops reset what they count or draw on. Expected distances hold for the
 * speedFactor in force, which is 1 unless a case changes it.
 */
#include "fighters/player.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "fighters/fighter_level.h"
#include "platform/dynamic_error.h"
#include "shell/random.h"
#include "support/hostile_files.h"

namespace {

class PlayerTest : public ::testing::Test {
protected:
    // As a member it is built before the test body and destroyed after it, so fighters local to a
    // body are gone before the map, arsenal and sound bank are released.
    FighterLevel level;
};

// Gives the newest queued request, or null when the queue is empty, which is how tests check for
// silence. The pointer refers into the bank's own array, so read it before queuing more or
// resetting the count.
const SoundRequest* lastRequest() {
    const SoundBank& bank = *game.soundBank;
    return bank.requestCount == 0 ? nullptr : &bank.requests[bank.requestCount - 1];
}

// Upward pixels per frame of a jump from the ground in open air at speedFactor 1, until it lands.
std::vector<int> jumpArc() {
    // The climb is 2 + 6 + 10 * 4 + 10 * 2 = 68 pixels, then nine frames hang still, and 34 frames
    // of 2 bring the same 68 back down. That makes 65 frames from take-off to landing.
    std::vector<int> arc{2, 6};
    arc.insert(arc.end(), 10, 4);
    arc.insert(arc.end(), 10, 2);
    arc.insert(arc.end(), 9, 0);
    arc.insert(arc.end(), 34, -2);
    return arc;
}

// Returns the error text so that callers can compare it. If construction succeeds, the failure is
// recorded without stopping the test and the empty result makes the caller's comparison fail too.
// An exception of another type is not caught here.
std::string expectThrowMessage(const std::string& skinFile) {
    try {
        Player fighter(skinFile);
    } catch (const platform::DynamicError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no error for " << skinFile;
    return {};
}

}  // namespace

TEST_F(PlayerTest, SkinFileGivesNameSoundAndIdInOrderOfMaking) {
    // The sheet and the sample are the second and third words, and the words after them must be
    // ignored.
    const std::string words = level.dir.file("skin.bmp") + " " + level.dir.file("b.wav") + " extra words\n";
    const std::string path = level.dir.write("two.txt", "second\n" + words);
    Player first(level.skinFile());
    Player second(path);
    EXPECT_STREQ(first.name.data(), "tester");
    EXPECT_STREQ(second.name.data(), "second");
    // A skin's jump sample goes in behind the fixed sounds, so the index follows the order in
    // which the fighters are made, as the id does.
    EXPECT_EQ(first.jumpSound, sound::fixedCount);
    EXPECT_EQ(second.jumpSound, sound::fixedCount + 1);
    EXPECT_EQ(first.id, 0);
    EXPECT_EQ(second.id, 1);
    EXPECT_EQ(game.nextPlayerId, 2);
    EXPECT_EQ(first.sprite.frameWidth, 25);
    EXPECT_EQ(first.sprite.frameHeight, 40);
    EXPECT_EQ(first.inventory.health, 100);
    EXPECT_EQ(first.inventory.weapon, noWeapon);
    EXPECT_EQ(first.inventory.ammo[0], 50);
}

TEST_F(PlayerTest, UnusableSkinFileIsAnErrorNamingTheFileAndTheFault) {
    const std::string sheet = level.dir.file("skin.bmp");
    const std::string longWord(200, 'w');
    struct Case {
        const char* file;
        std::string text;
        const char* fault;
    };
    // The limits are tried one character over: 20 letters against 19 for the name, and 200 against
    // 199 for either path.
    const Case cases[] = {
        {"one.txt", "loner\n", "fewer than three words"},
        {"two.txt", "pair " + sheet + "\n", "fewer than three words"},
        {"empty.txt", "", "fewer than three words"},
        {"name.txt", std::string(20, 'n') + " " + sheet + " jump.wav", "name is longer than 19 characters"},
        {"sheet.txt", "tester " + longWord + " jump.wav", "sheet path is longer than 199 characters"},
        {"sample.txt", "tester " + sheet + " " + longWord, "sample path is longer than 199 characters"},
    };
    for (const Case& c : cases) {
        const std::string path = level.dir.write(c.file, c.text);
        const std::string message = expectThrowMessage(path);
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
    const std::string missing = level.dir.file("missing.txt");
    EXPECT_EQ(expectThrowMessage(missing), "skin file " + missing + " does not exist");
    for (const HostileFile& hostile : hostileFiles) {
        // The number of the kind goes into the name so that the hostile files do not land on one
        // path.
        const std::string path = level.dir.file("hostile-" + std::to_string(static_cast<int>(hostile.kind)) + ".txt");
        makeHostileFile(path, hostile.kind);
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the message begins with the file and its fault, and leaves the rest of the text
        // open.
        EXPECT_EQ(expectThrowMessage(path).rfind("skin file " + path + " " + hostile.says, 0), 0u) << hostile.what;
    }
    // Three good words padded past 64 KB are not a skin file.
    const std::string padded = level.dir.write("padded.txt", "tester " + sheet + " jump.wav" + std::string(64 * 1024, ' '));
    EXPECT_EQ(expectThrowMessage(padded), "skin file " + padded + " is larger than 64 KB");
    // Read after all the refusals above, so a sample left behind by one of them would show here.
    EXPECT_EQ(game.soundBank->sampleCount, sound::fixedCount) << "a refused skin adds no sample";
}

TEST_F(PlayerTest, WordsThatJustFitTheirFieldsAreAccepted) {
    const std::string prefix = level.dir.file("");
    // Fills the path to exactly 199 characters: a prefix of 40 takes 155 letters and 4 for the
    // extension. The subtraction is unsigned, so the prefix must not be longer than 195.
    const std::string sheet = prefix + std::string(199 - prefix.size() - 4, 's') + ".bmp";
    writeBmp(sheet, 320, 200, skinColour);
    const std::string name(19, 'n');
    // The sheet was written just above, but the test makes no sample file of this name: a fighter
    // is expected to come out all the same.
    Player fighter(level.dir.write("fits.txt", name + " " + sheet + " " + std::string(199, 'a')));
    EXPECT_EQ(std::string(fighter.name.data()), name);
}

TEST_F(PlayerTest, SpawnPicksASpawnPointAndRenewsEverythingButFrags) {
    game.items->add(100, 850, itemKind::spawnPoint, 0);
    game.items->add(900, 100, itemKind::spawnPoint, 0);
    game.items->add(1000, 100, itemKind::firstWeapon, 0);
    // The points are added at heights 850 and 100, yet both fighters must stand at 900, the floor
    // row below them.
    const std::set<std::pair<float, float>> spawnPoints{{100.0f, 900.0f}, {900.0f, 900.0f}};

    auto fighter = level.fighterAt(0, 0);
    // A fixed seed makes the 30 draws below the same on each run, so seeing both points is not
    // left to luck.
    seedRandom(1);
    std::set<std::pair<float, float>> seen;
    for (int i = 0; i < 30; ++i) {
        // The state is spoilt again in each round so that a field spawn leaves alone is noticed.
        // The 7 frags and frame row 3 are the values meant to survive.
        fighter->inventory = Inventory{3, 7, {1, 0, 0, 0, 1}, {1, 2, 9, 4, 5}, 4, 8.0f};
        fighter->control = ControlState{4.0f, 1, -1, 3, 1, 150.0f};
        fighter->speedScale = 2.0f;
        fighter->verticalScale = 0.5f;
        fighter->sprite.frameRow = 3;
        fighter->spawn();
        seen.insert({fighter->x, fighter->y});

        const Inventory& inv = fighter->inventory;
        EXPECT_EQ(inv.health, 100);
        EXPECT_EQ(inv.frags, 7);
        EXPECT_EQ(inv.weapon, noWeapon);
        EXPECT_EQ(inv.reloadTimer, 0.0f);
        // The entries not listed are zero, so weapon 0 is the one weapon left.
        EXPECT_EQ(inv.weaponsOwned, (std::array<std::uint8_t, weaponCount>{1}));
        EXPECT_EQ(inv.ammo, (std::array<int, ammoKindCount>{50, 0, 0, 0, 0}));
        const ControlState& c = fighter->control;
        EXPECT_EQ(c.rise, 0.0f);
        EXPECT_EQ(c.vertical, 0);
        EXPECT_EQ(c.direction, 0);
        EXPECT_EQ(c.weaponChange, 0);
        EXPECT_EQ(c.firing, 0);
        EXPECT_EQ(c.teleportCooldown, 0.0f);
        EXPECT_EQ(fighter->speedScale, 1.0f);
        EXPECT_EQ(fighter->verticalScale, 1.0f);
        EXPECT_EQ(fighter->sprite.frameRow, 3);
    }
    // Equality checks two things: both points came up, and the weapon item at 1000 was never taken
    // for a spawn point.
    EXPECT_EQ(seen, spawnPoints);
}

TEST_F(PlayerTest, CycleWeaponVisitsOwnedWeaponsAndTheEmptyHand) {
    struct Case {
        int step;
        std::vector<int> visits;
    };
    // With weapons 0 and 4 owned the ring is 0, 4, empty hand and back to 0. Weapons not owned are
    // stepped over, and a negative step walks the same ring the other way.
    const Case cases[] = {{+1, {4, noWeapon, 0, 4}}, {-1, {noWeapon, 4, 0, noWeapon}}};
    for (const Case& c : cases) {
        auto fighter = level.fighterAt(300, 900);
        fighter->inventory.weaponsOwned[4] = 1;
        fighter->inventory.weapon = 0;
        for (int expected : c.visits) {
            fighter->cycleWeapon(c.step);
            EXPECT_EQ(fighter->inventory.weapon, expected) << "step " << c.step;
        }
    }
}

TEST_F(PlayerTest, WeaponChangeSoundsTellWhetherTheNewWeaponHasAmmunition) {
    struct Case {
        int weapon;
        int change;
        int rockets;
        int newWeapon;
        int sound;  // -1: none
    };
    // A change of 2 from weapon 0 passes weapon 4 and ends on the empty hand without a sound, so
    // weapons on the way must stay silent. A change of 3 goes right round to weapon 0 and is
    // silent as well.
    const Case cases[] = {
        {0, 1, 5, 4, sound::weaponChange},         {0, 1, 0, 4, sound::noAmmo},
        {4, 1, 5, noWeapon, -1},                   {noWeapon, 2, 5, 4, sound::weaponChange},
        {0, 2, 5, noWeapon, -1},                   {0, 3, 5, 0, -1},
    };
    for (const Case& c : cases) {
        // The bank outlives the case, so an old request would spoil the check for silence.
        game.soundBank->requestCount = 0;
        auto fighter = level.fighterAt(300.7f, 900.0f);
        fighter->inventory.weaponsOwned[4] = 1;  // the mini launcher fires rockets
        fighter->inventory.ammo[3] = c.rockets;
        fighter->inventory.weapon = c.weapon;
        fighter->control.weaponChange = c.change;
        fighter->update();
        EXPECT_EQ(fighter->inventory.weapon, c.newWeapon);
        EXPECT_EQ(fighter->sprite.frameRow, c.newWeapon == noWeapon ? 0 : 2) << "armed rows are 2 and 3";
        const SoundRequest* request = lastRequest();
        if (c.sound < 0) {
            EXPECT_EQ(request, nullptr);
            continue;
        }
        ASSERT_NE(request, nullptr);
        EXPECT_EQ(request->sound, c.sound);
        // The position 300.7 is cut to 300, not rounded to 301.
        EXPECT_EQ(request->x, 300);
        EXPECT_EQ(request->y, 900);
    }
}

TEST_F(PlayerTest, ReloadRunsOutBeforeTheNextShot) {
    auto fighter = level.fighterAt(300, 900);
    fighter->inventory.weapon = 0;
    fighter->inventory.reloadTimer = 1.5f;
    // Set once and expected to hold for all three updates.
    fighter->control.firing = 1;
    // The 1.5 on the timer lasts two frames. The second uses it up but holds fire, and the third
    // shoots, takes one round and starts the timer again at 50.
    fighter->update();
    fighter->update();
    EXPECT_EQ(game.arsenal->projectileCount, 0) << "the frame that empties the timer does not fire";
    fighter->update();
    EXPECT_EQ(game.arsenal->projectileCount, 1);
    EXPECT_EQ(fighter->inventory.ammo[0], 49);
    EXPECT_EQ(fighter->inventory.reloadTimer, 50.0f);
}

TEST_F(PlayerTest, NoShotWithoutEnoughAmmunitionOrWithAnEmptyHand) {
    struct Case {
        int weapon;
        int shells;
    };
    // One shell is too few for weapon 1, so a lone shell must neither be fired nor used up. The
    // second case has plenty of shells but nothing in the hand.
    for (const Case c : {Case{1, 1}, Case{noWeapon, 50}}) {
        auto fighter = level.fighterAt(300, 900);
        fighter->inventory.weaponsOwned[1] = 1;
        fighter->inventory.weapon = c.weapon;
        fighter->inventory.ammo[0] = c.shells;
        fighter->control.firing = 1;
        fighter->update();
        EXPECT_EQ(game.arsenal->projectileCount, 0);
        EXPECT_EQ(fighter->inventory.ammo[0], c.shells);
        EXPECT_EQ(game.soundBank->requestCount, 0) << "firing without ammunition is silent";
    }
}

TEST_F(PlayerTest, JumpArcInOpenAirAtSpeedFactorOneThenHopsAgainWhileHeld) {
    auto fighter = level.fighterAt(300, level::floorRow);
    std::vector<int> rises;
    // 130 frames are two arcs of 65, with no idle frame between landing and the next hop.
    for (int frame = 0; frame < 130; ++frame) {
        const float before = fighter->y;
        // Set again in each frame because update changes this field itself. Holding it in mid-air
        // must not start the arc afresh.
        fighter->control.vertical = 1;  // jump held, as the keys would set it
        fighter->update();
        // y grows downwards, so the old value minus the new one is positive while rising.
        rises.push_back(static_cast<int>(before - fighter->y));
    }
    std::vector<int> twice = jumpArc();
    const std::vector<int> once = jumpArc();
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(rises, twice);
    EXPECT_EQ(fighter->y, static_cast<float>(level::floorRow));

    const SoundRequest* request = lastRequest();
    ASSERT_NE(request, nullptr);
    // One sound for each take-off, although jump is held for all 130 frames.
    EXPECT_EQ(game.soundBank->requestCount, 2);
    EXPECT_EQ(request->sound, fighter->jumpSound);
    EXPECT_EQ(request->y, level::floorRow) << "queued where the jump starts";
}

TEST_F(PlayerTest, CeilingEndsTheJumpAndTheFighterFallsTheFrameAfter) {
    auto fighter = level.fighterAt(1250, level::floorRow);
    // Set once, before the loop: after take-off the jump carries on without the key.
    fighter->control.vertical = 1;
    for (int frame = 0; frame < 12; ++frame) fighter->update();
    // The feet stop at 812 + 41 = 853, which is 47 above the floor. Eleven frames climb 2 + 6 + 9
    // * 4 = 44, so the twelfth gets 3 of its 4 pixels before the head is stopped.
    const float underCeiling = static_cast<float>(level::ceilingBottom + 41);
    EXPECT_EQ(fighter->y, underCeiling) << "steps stop where the head meets the ceiling";

    // This frame ends the jump without moving the fighter, and the fall starts in the next one.
    fighter->update();
    EXPECT_EQ(fighter->control.rise, 0.0f);
    EXPECT_EQ(fighter->control.vertical, 0);
    EXPECT_EQ(fighter->y, underCeiling);

    fighter->update();
    EXPECT_EQ(fighter->control.vertical, -1);
    EXPECT_EQ(fighter->y, underCeiling + 2);
}

TEST_F(PlayerTest, FallIsWholePixelsEvenAtLowSpeedFactor) {
    struct Case {
        float speedFactor;
        float drop;
    };
    // The drops agree with twice the speedFactor rounded up: 0.8 becomes 1 and 3.4 becomes 4.
    // Rounding down would leave a slow fighter hanging in the air.
    for (const Case c : {Case{1.0f, 2}, Case{0.4f, 1}, Case{1.7f, 4}}) {
        game.speedFactor = c.speedFactor;
        auto fighter = level.fighterAt(300, 500);
        fighter->update();
        EXPECT_EQ(fighter->y, 500 + c.drop) << "speedFactor " << c.speedFactor;
        EXPECT_EQ(fighter->control.vertical, -1);
    }
}

TEST_F(PlayerTest, RunIsSplitIntoWholeStepsOfEqualLength) {
    struct Case {
        float speedFactor;
        int direction;
        float distance;
        int steps;
        int facing;
    };
    // The distance is twice the speedFactor and the step count is its whole part, so 3.4 pixels
    // are walked in 3 steps of about 1.13. At 0.4 the 0.8 pixel gives no step: the fighter neither
    // moves nor turns.
    const Case cases[] = {
        {1.0f, +1, 2.0f, 2, 1}, {1.0f, -1, -2.0f, 2, 0}, {1.7f, +1, 3.4f, 3, 1}, {0.4f, +1, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        game.speedFactor = c.speedFactor;
        auto fighter = level.fighterAt(300, level::floorRow);
        fighter->control.direction = c.direction;
        fighter->update();
        EXPECT_NEAR(fighter->x, 300 + c.distance, 1e-4) << "speedFactor " << c.speedFactor;
        // The phase advances once for each step taken: 3 steps at 1.7 give 3 * 1.7 * 0.07 = 0.357.
        EXPECT_NEAR(fighter->sprite.animPhase, c.steps * c.speedFactor * 0.07, 1e-6);
        EXPECT_EQ(fighter->sprite.frameRow, c.facing);
        EXPECT_EQ(fighter->y, static_cast<float>(level::floorRow));
    }
}

TEST_F(PlayerTest, WallStopsTheRunAndTheFighterTurnsToFaceIt) {
    struct Case {
        float start;
        int direction;
        float stop;
        int facing;
    };
    // x is the left edge of a fighter 25 wide. Stopped at 574 it covers columns up to 598, and on
    // the other side it stops at 631, so one free column stays between it and the wall, 599 or
    // 630.
    const Case cases[] = {
        {level::wallLeft - 29.0f, +1, level::wallLeft - 26.0f, 1},
        {level::wallRight + 5.0f, -1, level::wallRight + 2.0f, 0},
    };
    for (const Case& c : cases) {
        auto fighter = level.fighterAt(c.start, level::floorRow);
        // Starts facing away, so that the turn is seen to come from the run.
        fighter->sprite.frameRow = 1 - c.facing;
        fighter->control.direction = c.direction;
        fighter->update();
        // Three pixels are free and a frame covers two, so this second update is cut short after
        // one.
        fighter->update();
        EXPECT_EQ(fighter->x, c.stop);
        const double phase = fighter->sprite.animPhase;
        // Turned away once more: the blocked update must still turn the fighter, though it neither
        // moves it nor advances the walk.
        fighter->sprite.frameRow = 1 - c.facing;
        fighter->update();
        EXPECT_EQ(fighter->x, c.stop);
        EXPECT_EQ(fighter->sprite.animPhase, phase) << "no walking against the wall";
        EXPECT_EQ(fighter->sprite.frameRow, c.facing);
    }
}

TEST_F(PlayerTest, WalkingCycleWrapsAfterTenColumns) {
    auto fighter = level.fighterAt(100, level::floorRow);
    fighter->control.direction = +1;
    std::set<int> columns;
    // Two steps of 0.07 in each frame add up to 11.2 over 80 frames, enough to pass the wrap once.
    // The run ends near x = 260, well short of the wall.
    for (int frame = 0; frame < 80; ++frame) {
        fighter->update();
        columns.insert(fighter->sprite.frameColumn);
        // The phase may go one step past 9.5 before it wraps.
        EXPECT_LE(fighter->sprite.animPhase, 9.5 + 0.07);
    }
    EXPECT_EQ(columns, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(PlayerTest, DrawPlacesFighterAndWeaponInTheView) {
    struct Case {
        int row;
        int weaponLeft;
    };
    // In row 2 the weapon covers columns 85 to 104 and overlaps the fighter by five. In row 3 it
    // covers 120 to 139 on the other side.
    for (const Case c : {Case{2, 85}, Case{3, 120}}) {
        game.screen->clear();
        game.levelMap->cameraX = 600;
        game.levelMap->cameraY = 400;
        // The fractions are dropped: 700.8 - 600 gives screen column 100 and 500.9 - 400 puts the
        // feet at 100.
        auto fighter = level.fighterAt(700.8f, 500.9f);
        fighter->inventory.weapon = 5;
        fighter->sprite.frameRow = c.row;
        fighter->sprite.frameColumn = 3;
        fighter->draw();

        auto pixel = [](int x, int y) {
            // Pixels are three bytes in the order blue, green, red, in rows of 320.
            const std::uint8_t* p = game.screen->bytes.get() + 3 * (320 * y + x);
            return Rgb{p[2], p[1], p[0]};
        };
        auto same = [](Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; };
        // The fighter covers screen columns 100..124 and rows 60..99.
        EXPECT_TRUE(same(pixel(100, 60), skinColour(3 * 25, c.row * 40)));
        EXPECT_TRUE(same(pixel(124, 99), skinColour(3 * 25 + 24, c.row * 40 + 39)));
        EXPECT_TRUE(same(pixel(99, 60), Rgb{}));
        // The weapon frame is 20 x 10 with its bottom row 21 above the feet, drawn over the fighter.
        EXPECT_TRUE(same(pixel(c.weaponLeft, 70), weaponColour(5 * 20, c.row * 10)));
        EXPECT_TRUE(same(pixel(c.weaponLeft + 19, 79), weaponColour(5 * 20 + 19, c.row * 10 + 9)));
        // Just below the weapon's last corner. In row 2 this is column 104, the fighter's fifth,
        // so the skin shows again. In row 3 it is column 139, outside the fighter, and stays
        // black.
        EXPECT_TRUE(same(pixel(c.weaponLeft + 19, 80), c.row == 2 ? skinColour(3 * 25 + 4, c.row * 40 + 20)
                                                                   : Rgb{}));
    }
}

TEST_F(PlayerTest, EmptyHandDrawsNoWeapon) {
    game.screen->clear();
    game.levelMap->cameraX = 600;
    game.levelMap->cameraY = 400;
    auto fighter = level.fighterAt(700, 500);
    fighter->draw();
    // These columns lie left of the fighter, where a weapon held in frame row 0 or 2 would reach.
    // Weapon colours have red 200 throughout, so the red byte alone gives one away.
    for (int x = 80; x < 100; ++x)
        for (int y = 60; y < 100; ++y) EXPECT_EQ(game.screen->bytes[3 * (320 * y + x) + 2], 0);
}

TEST_F(PlayerTest, CameraCentresOnTheFighterWithinTheLevel) {
    struct Case {
        float x, y;
        int cameraX, cameraY;
    };
    // The view is 320 by 200, so the camera sits 160 left of and 100 above the fighter: 700 - 160
    // = 540 and 500 - 100 = 400. The second fighter is too near the corner, and both values are
    // held at the level's edge.
    const Case cases[] = {{700.9f, 500.6f, 540, 400}, {20.0f, 1100.0f, 0, LevelMap::height - 200}};
    for (const Case& c : cases) {
        auto fighter = level.fighterAt(c.x, c.y);
        fighter->placeCamera();
        EXPECT_EQ(game.levelMap->cameraX, c.cameraX);
        EXPECT_EQ(game.levelMap->cameraY, c.cameraY);
        game.levelMap->drawView();
        // Compares the first pixel of the view's last row with the level pixel it should show,
        // which for the second case lies in the level's bottom row.
        const std::uint8_t* view = game.screen->bytes.get() + 3 * (320 * 199);
        const std::uint8_t* ground =
            game.levelMap->picture.bytes.get() + 3 * (LevelMap::width * (c.cameraY + 199) + c.cameraX);
        EXPECT_EQ(view[0], ground[0]);
    }
}
