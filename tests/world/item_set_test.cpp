/*
 * Tests the items of a level: where they come to rest, how they are drawn and animated, and what a
 * fighter gets from them. The base fixture puts a level and an item set into the shared game
 * state; the drawing fixture adds a known background, and the pick-up fixture adds a fighter, an
 * arsenal and a sound bank. Placement happens in add(), which reads the level, so the ground must
 * be there before an item is added. In play, advance() runs down the timers of taken items and
 * pickUp() hands out those whose timer has run out.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/player.h"
#include "platform/dynamic_error.h"
#include "shell/random.h"
#include "support/fixtures.h"
#include "support/terrain.h"
#include "support/traced_sheet.h"
#include "world/item_set.h"

namespace {

// Differs from the beam's colour, so that an untouched pixel cannot pass for a lit one.
constexpr Rgb background{7, 77, 177};
constexpr Rgb beam{0, 100, 200};
constexpr int groundTop = 540;

class ItemSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepareScreen();
        // The level has to be loaded before items are added, since add() looks for ground in it.
        loadLevel(dir, air);
        writeTracedSheet(dir.file("sheet.bmp"));
        game.items = std::make_unique<ItemSet>(dir.file("sheet.bmp"));
        game.speedFactor = 1.0f;
    }
    void TearDown() override {
        game.items.reset();
        game.levelMap.reset();
        game.screen.reset();
        // The speed is shared state, and some tests below change it.
        game.speedFactor = savedSpeed;
    }

    ItemSet& items() { return *game.items; }
    // Fills down to the last row of a level of 1536 x 1152 pixels.
    void flatGround(int top) { fillLevel(0, top, 1535, 1151, ground); }

    const float savedSpeed = game.speedFactor;
    ScratchDir dir;
};

// --- placement ---

TEST_F(ItemSetTest, MissingSheetRaisesTheLoaderError) {
    EXPECT_THROW(ItemSet(dir.file("absent.bmp")), platform::DynamicError);
}

TEST_F(ItemSetTest, ItemsFallOntoGroundUnderOneOfTheirInnerColumns) {
    flatGround(400);
    fillLevel(600, 200, 600, 399, ground);  // a post under the left column only
    fillLevel(719, 300, 719, 399, ground);  // a post under the rightmost inner column
    struct Case {
        int x, y, placedY;
    };
    // An item's y is the first ground row beneath it. At x = 700 the post in column 719 = 700 + 19
    // holds it up at 300. At the right side 1515 + 19 = 1534 counts as ground, while 1514 + 19 =
    // 1533 does not, so that item falls to 400.
    const Case cases[] = {
        {100, 100, 400}, {100, 400, 400}, {100, 450, 450},  // falls; on the ground; inside it stays
        {600, 100, 400}, {700, 100, 300},                   // the left column is not tested, column x + 19 is
        {2, 100, 100},   {1515, 100, 100}, {1514, 100, 400},  // the level's sides count as ground
    };
    for (const Case& c : cases) {
        items().add(c.x, c.y, itemKind::firstWeapon, 0);
        const Item& item = items().records[items().count - 1];
        EXPECT_EQ(item.x, c.x);
        EXPECT_EQ(item.y, c.placedY) << "item added at " << c.x << ", " << c.y;
        EXPECT_EQ(item.timer, 0.0f);
        // A timer of 0 means the item is there to be taken; respawnTime is what the timer is set
        // to when it is.
        EXPECT_EQ(item.respawnTime, 1000.0f);
    }
    EXPECT_EQ(items().spawnPointCount, 0);
}

TEST_F(ItemSetTest, SpawnPointFindsTheCeilingAboveItsColumn) {
    flatGround(400);
    setLevelPixel(300, 299, ground);
    fillLevel(290, 350, 299, 350, ground);  // a lower ceiling beside its column does not count
    items().add(300, 320, itemKind::spawnPoint, 6);
    const Item& point = items().records[0];
    EXPECT_EQ(point.y, 400);
    // For a spawn point link holds the row of the ceiling, and the last argument of add() goes to
    // jitter.
    EXPECT_EQ(point.link, 299);
    EXPECT_EQ(point.jitter, 6);
    EXPECT_EQ(point.respawnTime, 0.0f);
    EXPECT_EQ(items().spawnPointCount, 1);
}

TEST_F(ItemSetTest, WithoutGroundOrCeilingAnItemStopsAtThePictureEdge) {
    items().add(300, 100, itemKind::spawnPoint, 0);
    items().add(500, 100, itemKind::firstAmmo, 0);
    // 1152 is one past the last row, and the link of -1 is one above the first.
    EXPECT_EQ(items().records[0].y, 1152);
    EXPECT_EQ(items().records[0].link, -1);
    EXPECT_EQ(items().records[1].y, 1152);
}

TEST_F(ItemSetTest, TeleporterKeepsItsDestinationIndex) {
    flatGround(groundTop);
    // For a teleporter the last argument is the index of another item. Item 7 does not exist yet,
    // and add() still keeps the number; pickUp() deals with a missing destination.
    items().add(100, 500, itemKind::teleporter, 7);
    EXPECT_EQ(items().records[0].link, 7);
    EXPECT_EQ(items().records[0].respawnTime, 0.0f);
    EXPECT_EQ(items().spawnPointCount, 0);
}

TEST_F(ItemSetTest, OnlyTheFirstTwoHundredItemsAreKept) {
    flatGround(groundTop);
    for (int i = 0; i < 205; ++i) items().add(10 + i * 7, 500, itemKind::spawnPoint, 0);
    EXPECT_EQ(items().count, ItemSet::capacity);
    EXPECT_EQ(items().spawnPointCount, ItemSet::capacity);
    // The last item kept is the 200th, at x = 10 + 199 x 7 = 1403; the five after it are dropped.
    EXPECT_EQ(items().records[199].x, 10 + 199 * 7);
}

// --- drawing ---

class ItemDrawTest : public ItemSetTest {
protected:
    void SetUp() override {
        ItemSetTest::SetUp();
        // Covers the whole screen, so whatever draw() changes can be told from what it leaves
        // alone.
        fillRect(*game.screen, 0, 0, 319, 199, background);
    }
    // Puts the level point (x, y) in the screen's top left corner.
    void view(int x, int y) {
        game.levelMap->cameraX = x;
        game.levelMap->cameraY = y;
    }
};

TEST_F(ItemDrawTest, SpawnBeamRunsFromTheCeilingDownToTheRowAboveTheItem) {
    flatGround(400);
    fillLevel(300, 290, 300, 299, ground);
    items().add(300, 350, itemKind::spawnPoint, 0);
    view(200, 250);
    items().draw();
    // Level rows 299 to 399 in column 300, seen from (200, 250).
    for (int row = 0; row < 200; ++row) {
        // The beam includes the ceiling's own row: 299 - 250 = 49. It ends right above the ground:
        // 399 - 250 = 149.
        const bool lit = row >= 49 && row <= 149;
        EXPECT_EQ(pixelAt(*game.screen, 100, row), lit ? beam : background) << "screen row " << row;
    }
    EXPECT_EQ(pixelAt(*game.screen, 99, 100), background);
    EXPECT_EQ(pixelAt(*game.screen, 101, 100), background);
}

TEST_F(ItemDrawTest, SpawnBeamsLightOnePixelARowAndANegativeJitterIsStraight) {
    flatGround(400);
    fillLevel(0, 0, 1535, 299, ground);
    items().add(300, 350, itemKind::spawnPoint, 2);
    items().add(400, 350, itemKind::spawnPoint, -3);  // a negative jitter draws a straight beam
    view(200, 250);
    items().draw();
    int lit = 0;
    for (int row = 49; row <= 149; ++row) {
        for (int column = 0; column < 320; ++column) {
            if (pixelAt(*game.screen, column, row) == beam) ++lit;
        }
        // The second spawn point is in screen column 400 - 200 = 200 and must stay there in spite
        // of its jitter of -3.
        EXPECT_EQ(pixelAt(*game.screen, 200, row), beam) << "straight beam, screen row " << row;
    }
    // Two beams over the 101 rows from 49 to 149, one pixel a row for each.
    EXPECT_EQ(lit, 2 * 101);
}

TEST_F(ItemDrawTest, ItemsShowTheirSheetColumnAndTheSharedAnimationRow) {
    flatGround(groundTop);
    items().add(250, 500, itemKind::teleporter, 0);
    items().add(300, 500, itemKind::firstWeapon + 3, 0);
    items().add(350, 500, itemKind::last, 0);
    items().add(400, 500, itemKind::last + 1, 0);  // unknown kinds are never drawn
    items().add(450, 500, -1, 0);
    // Row 2 of pictures 40 pixels high starts at sheet row 80.
    items().sheet.frameRow = 2;
    view(200, 400);
    items().draw();
    struct Case {
        int screenX, sheetColumn;
    };
    // The teleporter uses sheet column 0, and weapon 3 uses column 4. The items rest at level row
    // 540, so their pictures fill screen rows 100 to 139, just above 540 - 400 = 140.
    for (const Case& c : {Case{50, 0}, Case{100, 4}, Case{150, 15}}) {
        for (int j = 0; j < 40; ++j) {
            for (int i = 0; i < 20; ++i) {
                ASSERT_EQ(pixelAt(*game.screen, c.screenX + i, 100 + j),
                          tracedColour(c.sheetColumn * 20 + i, 80 + j))
                    << "sheet column " << c.sheetColumn;
            }
        }
    }
    // Paints over the three known pictures; if the screen is then plain background, the two
    // unknown kinds drew nothing.
    fillRect(*game.screen, 50, 100, 169, 139, background);
    for (int j = 0; j < 200; ++j) {
        for (int i = 0; i < 320; ++i) ASSERT_EQ(pixelAt(*game.screen, i, j), background) << i << ", " << j;
    }
}

TEST_F(ItemDrawTest, AnimationCyclesRowsZeroToThreeInThirtyEightViews) {
    std::vector<int> rows;
    for (int n = 0; n < 80; ++n) {
        items().advance();
        rows.push_back(items().sheet.frameRow);
    }
    // 0.1 a view: row 1 from the eleventh view, row 3 from the thirtieth, row 0 again at the 38th.
    EXPECT_EQ(rows[9], 0);
    // Ten steps of 0.1 stay just below 1 in binary floating point, so row 1 first shows in the
    // eleventh view, at index 10.
    EXPECT_EQ(rows[10], 1);
    EXPECT_EQ(rows[29], 3);
    EXPECT_EQ(rows[36], 3);
    EXPECT_EQ(rows[37], 0);
    for (int n = 0; n < 38; ++n) EXPECT_EQ(rows[n + 38], rows[n]) << "view " << n;
}

TEST_F(ItemDrawTest, FastAnimationNeverPassesTheLastSheetRow) {
    struct Case {
        float speed;
        std::vector<int> rows;
    };
    // The phase moves by a tenth of the speed in a view. At speed 30 it would go from row 3 to 6,
    // which the sheet does not have, so row 0 is shown; the next view is 0 again because the cycle
    // restarts there.
    const Case cases[] = {{10.0f, {1, 2, 3, 4, 0, 1}}, {20.0f, {2, 4, 0, 2}}, {30.0f, {3, 0, 0, 3}}};
    for (const Case& c : cases) {
        game.speedFactor = c.speed;
        // Each case has to start from the beginning of the cycle.
        items().sheet.animPhase = 0.0;
        for (std::size_t n = 0; n < c.rows.size(); ++n) {
            items().advance();
            EXPECT_EQ(items().sheet.frameRow, c.rows[n]) << "speed " << c.speed << ", view " << n;
        }
    }
}

// --- pick-ups ---

class PickUpTest : public ItemSetTest {
protected:
    void SetUp() override {
        ItemSetTest::SetUp();
        flatGround(groundTop);
        game.soundBank = std::make_unique<SoundBank>();
        writeTracedSheet(dir.file("weaps.bmp"));
        game.arsenal = std::make_unique<Arsenal>(dir.file("weaps.bmp"));
        // A skin is a small text file; its sheet is the traced one made by the base fixture.
        const std::string skin = dir.write("fighter.txt", "tester " + dir.file("sheet.bmp") + " none.wav\n");
        fighter = std::make_unique<Player>(skin);
        // The place most tests below measure from.
        place(100.0f, 500.0f);
    }
    void TearDown() override {
        fighter.reset();
        game.arsenal.reset();
        game.soundBank.reset();
        // Later tests then number their fighters as if this one had not run.
        game.nextPlayerId = savedPlayerId;
        ItemSetTest::TearDown();
    }

    void place(float x, float y) {
        fighter->x = x;
        fighter->y = y;
    }
    // Adds an item and puts it exactly at (x, y), wherever the ground is.
    Item& put(int x, int y, int kind, int extra = 0) {
        // add() would move the item to the ground, so its position is overwritten afterwards.
        // Tests keep the returned reference while they put down more items, which relies on the
        // records not moving in memory.
        items().add(x, groundTop - 10, kind, extra);
        Item& item = items().records[items().count - 1];
        item.x = x;
        item.y = y;
        return item;
    }
    std::vector<SoundRequest> sounds() const {
        const SoundBank& bank = *game.soundBank;
        // Copies the requests, so the result stays as it was when forgetSounds() is called.
        return {bank.requests.begin(), bank.requests.begin() + bank.requestCount};
    }
    void forgetSounds() { game.soundBank->requestCount = 0; }

    const int savedPlayerId = game.nextPlayerId;
    std::unique_ptr<Player> fighter;
};

void expectSound(const std::vector<SoundRequest>& sounds, int sound, int x, int y) {
    // Stops here if the count is wrong, since the lines below read the first request.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].sound, sound);
    EXPECT_EQ(sounds[0].x, x);
    EXPECT_EQ(sounds[0].y, y);
}

TEST_F(PickUpTest, ReachIsTwentyPixelsSidewaysAndFortyUpOrDown) {
    struct Case {
        int x, y;
        bool taken;
    };
    // The fighter stands at (100, 500). Both limits count as within reach: 120 is taken and 121 is
    // not, 540 is taken and 541 is not.
    const Case cases[] = {
        {120, 540, true},  {80, 460, true},   {100, 500, true},  {121, 500, false},
        {79, 500, false},  {100, 541, false}, {100, 459, false}, {120, 541, false},
    };
    for (const Case& c : cases) {
        // A weapon already owned is not taken, so the one from the case before has to go.
        fighter->inventory.weaponsOwned[3] = 0;
        Item& item = put(c.x, c.y, itemKind::firstWeapon + 3);
        items().pickUp(*fighter);
        EXPECT_EQ(fighter->inventory.weaponsOwned[3], c.taken ? 1 : 0) << "item at " << c.x << ", " << c.y;
        // A timer above 0 marks an item as taken, so pickUp() passes it over.
        item.timer = 1.0f;  // out of the way of the next case
    }
}

TEST_F(PickUpTest, WeaponIsTakenOnlyByAFighterWithoutIt) {
    // The sound's position drops the fractions: it is expected at (100, 500), not at (101, 501).
    place(100.7f, 500.9f);
    const Item& shotgun = put(110, 520, itemKind::firstWeapon + 1);
    const Item& gun = put(110, 520, itemKind::firstWeapon);  // weapon 0 is owned from the start
    items().pickUp(*fighter);
    const Inventory& inventory = fighter->inventory;
    EXPECT_EQ(inventory.weaponsOwned[1], 1);
    EXPECT_EQ(inventory.weapon, noWeapon) << "the weapon in hand does not change";
    EXPECT_EQ(inventory.ammo[0], 50) << "a weapon brings no ammunition";
    EXPECT_EQ(shotgun.timer, 1000.0f);
    EXPECT_EQ(gun.timer, 0.0f);
    expectSound(sounds(), sound::weaponPickup, 100, 500);

    forgetSounds();
    // The shotgun is now away and the other weapon is already owned, so a second pass does
    // nothing.
    items().pickUp(*fighter);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(PickUpTest, AmmunitionFillsUpToTwoHundred) {
    struct Case {
        int kind, before, after;
        bool taken;
    };
    // Starting from 150, a gain of 60 would make 210 and is cut to 200. An amount already above
    // the limit, such as 250, is left as it is and not lowered, and the item stays for others.
    const Case cases[] = {
        {itemKind::firstAmmo, 150, 200, true},   {itemKind::firstAmmo, 30, 90, true},
        {itemKind::firstAmmo, 200, 200, false},  {itemKind::firstAmmo, 250, 250, false},
        {itemKind::firstAmmo + 1, 0, 40, true},  {itemKind::firstAmmo + 2, 0, 20, true},
        {itemKind::firstAmmo + 3, 0, 15, true},  {itemKind::last, 195, 200, true},
    };
    for (const Case& c : cases) {
        // Ammunition kinds follow one another up to itemKind::last, so the distance from the first
        // is the index into ammo.
        const int kind = c.kind - itemKind::firstAmmo;
        fighter->inventory.ammo[kind] = c.before;
        forgetSounds();
        Item& item = put(100, 500, c.kind);
        items().pickUp(*fighter);
        EXPECT_EQ(fighter->inventory.ammo[kind], c.after) << "kind " << c.kind << " from " << c.before;
        EXPECT_EQ(item.timer, c.taken ? 1000.0f : 0.0f);
        if (c.taken) {
            expectSound(sounds(), sound::ammoPickup, 100, 500);
        } else {
            EXPECT_TRUE(sounds().empty());
        }
        item.timer = 1.0f;
    }
}

TEST_F(PickUpTest, TakenAndUnknownItemsDoNothing) {
    fighter->inventory.ammo[0] = 0;
    // Half a view left on the timer is enough to keep the item away.
    put(100, 500, itemKind::firstAmmo).timer = 0.5f;
    // This kind and the -1 below lie just outside the known range and must not be used as an
    // index.
    put(100, 500, itemKind::last + 1);
    put(100, 500, -1);
    items().pickUp(*fighter);
    EXPECT_EQ(fighter->inventory.ammo[0], 0);
    EXPECT_TRUE(sounds().empty());
}

TEST_F(PickUpTest, TakenWeaponReturnsAfterAThousandViewsAtSpeedOne) {
    // A one-player match draws the items once a frame, a two-player match twice.
    put(100, 500, itemKind::firstWeapon + 5);
    items().pickUp(*fighter);
    // Without the weapon the fighter could take it again, so just the timer can hold it back.
    fighter->inventory.weaponsOwned[5] = 0;
    // The timer starts at 1000 and falls by 1 a view at speed 1, so 1 is left after this loop.
    for (int view = 0; view < 999; ++view) items().advance();
    items().pickUp(*fighter);
    EXPECT_EQ(fighter->inventory.weaponsOwned[5], 0) << "still away after 999 views";
    items().advance();
    items().pickUp(*fighter);
    EXPECT_EQ(fighter->inventory.weaponsOwned[5], 1) << "back after 1000 views";
}

// How many of the next `frames` draws of rand() % 200 beat the threshold.
int expectedHeals(unsigned seed, int frames, int threshold) {
    // Works out the expected number on its own; for the same seed the game's random numbers must
    // match those of rand().
    std::srand(seed);
    int heals = 0;
    // A true comparison adds 1.
    for (int i = 0; i < frames; ++i) heals += std::rand() % 200 > threshold;
    return heals;
}

TEST_F(PickUpTest, SpawnPointHealsByChanceBelowTwoHundred) {
    put(100, 500, itemKind::spawnPoint);
    struct Case {
        float speed;
        int threshold;  // 198 - 2 x speed
    };
    // At speed 1 the draws 197, 198 and 199 heal, 3 in 200 or about 45 in 3000 frames. At speed
    // 0.4 the limit is 197.2, which for whole numbers means the same as above 197. The expected
    // totals stay under 200, so the health limit does not distort them.
    for (const Case& c : {Case{1.0f, 196}, Case{3.0f, 192}, Case{0.4f, 197}}) {
        game.speedFactor = c.speed;
        const int heals = expectedHeals(42, 3000, c.threshold);
        ASSERT_GT(heals, 0);
        fighter->inventory.health = 0;
        forgetSounds();
        // Restarts the sequence after expectedHeals() has run; with one draw a frame both then see
        // the same numbers.
        seedRandom(42);
        for (int frame = 0; frame < 3000; ++frame) {
            items().pickUp(*fighter);
            // A heal adds one point and one sound, so clearing the requests at once lets
            // expectSound() find exactly one the next time.
            if (game.soundBank->requestCount > 0) {
                expectSound(sounds(), sound::health, 100, 500);
                forgetSounds();
            }
        }
        EXPECT_EQ(fighter->inventory.health, heals) << "speed " << c.speed;
    }
}

TEST_F(PickUpTest, SpawnPointStopsHealingAtTwoHundred) {
    put(100, 500, itemKind::spawnPoint);
    fighter->inventory.health = 195;
    // With 3 chances in 200, 5000 frames give about 75 heals, far more than the 5 points missing.
    for (int frame = 0; frame < 5000; ++frame) items().pickUp(*fighter);
    EXPECT_EQ(fighter->inventory.health, 200);
    fighter->inventory.health = 250;
    items().pickUp(*fighter);
    // Health above the limit is kept, not cut down to 200.
    EXPECT_EQ(fighter->inventory.health, 250);
}

TEST_F(PickUpTest, TeleporterMovesTheFighterOnceUntilTheCooldownRunsOut) {
    // Items 0 and 1 lead to each other, so without a cool-down the second would send the fighter
    // straight back in the same pass.
    put(100, 500, itemKind::teleporter, 1);
    put(900, 700, itemKind::teleporter, 0);
    put(905, 690, itemKind::firstWeapon + 8);  // lies at the destination, after both teleporters
    items().pickUp(*fighter);
    EXPECT_EQ(fighter->x, 900.0f);
    EXPECT_EQ(fighter->y, 700.0f);
    EXPECT_EQ(fighter->control.teleportCooldown, 200.0f);
    EXPECT_EQ(fighter->inventory.weaponsOwned[8], 1) << "later items see the new position";
    // One request comes from the teleporter, placed at the destination, and one from the weapon
    // found there.
    ASSERT_EQ(sounds().size(), 2u);
    EXPECT_EQ(sounds()[0].sound, sound::teleport);
    EXPECT_EQ(sounds()[0].x, 900);
    EXPECT_EQ(sounds()[0].y, 700);

    forgetSounds();
    items().pickUp(*fighter);
    EXPECT_EQ(fighter->x, 900.0f) << "the cool-down keeps the fighter here";
    EXPECT_TRUE(sounds().empty());

    // With the cool-down over, the teleporter the fighter stands on works again and leads back to
    // item 0.
    fighter->control.teleportCooldown = 0.0f;
    items().pickUp(*fighter);
    EXPECT_EQ(fighter->x, 100.0f);
    EXPECT_EQ(fighter->y, 500.0f);
}

TEST_F(PickUpTest, TeleporterToAMissingItemDoesNothing) {
    // Items 0 and 1 exist, so 2 is the first unused index; 200 is one past the capacity and -1
    // lies before the first record.
    for (int destination : {2, 200, -1}) {
        // Empties the set, so that the teleporter becomes item 0 in each round.
        items().count = 0;
        put(100, 500, itemKind::teleporter, destination);
        put(600, 500, itemKind::spawnPoint);
        items().pickUp(*fighter);
        EXPECT_EQ(fighter->x, 100.0f) << "destination " << destination;
        EXPECT_EQ(fighter->control.teleportCooldown, 0.0f);
        EXPECT_TRUE(sounds().empty());
    }
}

}  // namespace
