/*
 * Tests a pool of blood droplets that spawn() fills, update() moves and thins out, draw() tints
 * onto the screen and stain() marks into the level picture. The pool works on the global game
 * state, so the fixture sets up a black level, which is all air, and a 320 by 200 screen, and
 * restores the shared settings afterwards. Random behaviour is checked by seeding with
 * seedRandom(), running the code and replaying the same sequence through std::srand() and
 * std::rand(). This makes the number and order of draws part of what callers can rely on.
 */
#include "world/particles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "shell/game_state.h"
#include "shell/image.h"
#include "shell/random.h"
#include "support/fixtures.h"
#include "world/level_map.h"

namespace {

class BloodDroplets : public ::testing::Test {
protected:
    void SetUp() override {
        fillPixelTables();
        writeBmp(dir.file("level.bmp"), 512, 384, Rgb{});
        game.levelMap = std::make_unique<LevelMap>(dir.file("level.bmp"));
        game.screen = std::make_unique<Image>(320, 200);
        // spawn() makes nothing while the blood amount is 0, and a speed factor of 1 makes each
        // update one full step.
        game.bloodAmount = 1;
        game.speedFactor = 1.0f;
    }
    void TearDown() override {
        game.levelMap.reset();
        game.screen.reset();
        game.bloodAmount = savedBlood;
        game.speedFactor = savedSpeed;
    }

    const int savedBlood = game.bloodAmount;
    const float savedSpeed = game.speedFactor;

    static std::uint8_t* levelPixel(int x, int y) {
        return game.levelMap->picture.bytes.get() + (y * LevelMap::width + x) * 3;
    }
    // Writes in the picture's byte order of blue, green, red, then refreshes the ground bit of
    // that one pixel. Without the refresh the bits would still describe the old terrain.
    static void setLevelPixel(int x, int y, Rgb c) {
        std::uint8_t* p = levelPixel(x, y);
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
        game.levelMap->refreshGroundBits(x, y, x, y);
    }
    static std::uint8_t& screenRed(int x, int y) { return game.screen->bytes[screenOffset(x, y) + 2]; }

    // One droplet, placed by hand.
    void place(double x, double y, double vx, double vy, int red) {
        // Does not check the capacity, so the caller must leave room in the pool.
        pool.records[pool.count++] = BloodParticle{x, y, vx, vy, red};
    }

    ScratchDir dir;
    Particles pool;
};

// With spread 2 the horizontal speed is (100 - r % 200) / 100, which runs from -0.99 to 1.00, and
// the vertical one is (r % 200) / 100, from 0 to 1.99. Red is 245 plus a remainder of 0 to 9.
TEST_F(BloodDroplets, SpawnMakesDropletsWithSpeedsWithinTheSpread) {
    pool.spawn(300, 400, 2, 400);
    ASSERT_EQ(pool.count, 400);
    for (int i = 0; i < pool.count; ++i) {
        const BloodParticle& d = pool.records[i];
        EXPECT_EQ(d.x, 300.0);
        EXPECT_EQ(d.y, 400.0);
        EXPECT_GE(d.vx, -0.99);
        EXPECT_LE(d.vx, 1.00);
        EXPECT_GE(d.vy, 0.0);
        EXPECT_LE(d.vy, 1.99);
        EXPECT_GE(d.red, 245);
        EXPECT_LE(d.red, 254);
    }
}

TEST_F(BloodDroplets, SpawnDrawsHorizontalThenVerticalSpeedThenRed) {
    seedRandom(11);
    pool.spawn(10, 20, 3, 1);
    std::srand(11);
    // Declarators are evaluated from left to right, so a, b and c are the first, second and third
    // draws. Swapping two draws in spawn() would change every later droplet for the same seed.
    const int a = std::rand(), b = std::rand(), c = std::rand();
    EXPECT_EQ(pool.records[0].vx, (150 - a % 300) / 100.0);
    EXPECT_EQ(pool.records[0].vy, (b % 300) / 100.0);
    EXPECT_EQ(pool.records[0].red, 245 + c % 10);
}

TEST_F(BloodDroplets, NoBloodMeansNoDroplets) {
    game.bloodAmount = 0;
    pool.spawn(300, 400, 2, 400);
    EXPECT_EQ(pool.count, 0);
}

TEST_F(BloodDroplets, FullPoolDropsTheRestWithoutDrawingForThem) {
    // Only the count is moved up. The records below it stay unset, which is fine here because
    // spawn() appends and nothing reads them.
    pool.count = Particles::capacity - 10;
    seedRandom(3);
    pool.spawn(100, 100, 1, 30);
    // Taken before the reseeding below, which would restart the sequence.
    const int next = randomNumber();
    EXPECT_EQ(pool.count, Particles::capacity);
    std::srand(3);
    // Ten droplets fit and each takes three draws, so the next number must be the 31st. Drawing
    // for the twenty dropped ones as well would make it the 91st.
    for (int i = 0; i < 10 * 3; ++i) std::rand();
    EXPECT_EQ(next, std::rand());
}

// The speeds are remainders by spread * 100, and a remainder by zero is undefined, so spread 0 has
// to be turned away before any speed is computed.
TEST_F(BloodDroplets, SpawnWithoutSpreadMakesNothing) {
    pool.spawn(100, 100, 0, 5);
    EXPECT_EQ(pool.count, 0);
}

// Positive vy points up the screen. The row moves by the old speed, 200 - 2 * 1.0 = 198, and only
// then does gravity take 2 * 0.1 from it. Red loses 2 * 4 = 8.
TEST_F(BloodDroplets, UpdateMovesFallsAndFadesByTheSpeedFactor) {
    game.speedFactor = 2.0f;
    place(100.0, 200.0, 0.5, 1.0, 200);
    pool.update();
    ASSERT_EQ(pool.count, 1);
    const BloodParticle& d = pool.records[0];
    EXPECT_DOUBLE_EQ(d.x, 101.0);
    EXPECT_DOUBLE_EQ(d.y, 198.0);
    EXPECT_DOUBLE_EQ(d.vy, 0.8);
    EXPECT_EQ(d.red, 192);
}

// The fade per update is the whole part of 0.2 * 4 = 0.8, which is 0, so red stays at 10. The
// droplet falls only about 20 rows in these updates and stays in the level.
TEST_F(BloodDroplets, SlowFramesDoNotFade) {
    game.speedFactor = 0.2f;
    place(100.0, 200.0, 0.0, 0.0, 10);
    for (int i = 0; i < 100; ++i) pool.update();
    ASSERT_EQ(pool.count, 1);
    EXPECT_EQ(pool.records[0].red, 10);
}

TEST_F(BloodDroplets, DropletsDieByFadingLeavingTheLevelOrMeetingGround) {
    setLevelPixel(600, 600, Rgb{34, 34, 33});  // sum 101: ground
    setLevelPixel(601, 600, Rgb{34, 33, 33});  // sum 100: air
    struct Case {
        const char* what;
        double x, y;
        int red;
        bool lives;
    };
    // The speeds are 0 and gravity acts after the move, so the first update tests exactly the
    // coordinates given. Column 0 and row 0 count as outside although the picture has them, while
    // 1535.9 truncates to the last column and lives.
    const Case cases[] = {
        {"red falls to exactly 0", 500.0, 500.0, 4, false},
        {"red stays above 0", 500.0, 500.0, 5, true},
        {"column truncates to 0", 0.5, 500.0, 100, false},
        {"column 1", 1.0, 500.0, 100, true},
        {"last column", 1535.9, 500.0, 100, true},
        {"past the last column", 1536.0, 500.0, 100, false},
        {"row truncates to 0", 500.0, 0.9, 100, false},
        {"last row", 500.0, 1151.5, 100, true},
        {"past the last row", 500.0, 1152.0, 100, false},
        {"ground pixel", 600.5, 600.5, 100, false},
        {"air pixel of sum 100", 601.5, 600.5, 100, true},
    };
    for (const Case& c : cases) {
        pool.count = 0;
        place(c.x, c.y, 0.0, 0.0, c.red);
        pool.update();
        EXPECT_EQ(pool.count, c.lives ? 1 : 0) << c.what;
    }
}

TEST_F(BloodDroplets, UntouchedDropletsLiveUntilTheyFade) {
    // Red drops by 4 per update. From 245 it is 1 after 61 updates and dies on the 62nd; from 254
    // it is 2 after 63 and dies on the 64th. The fall of about 200 rows stays inside the level.
    for (const auto& [red, lastUpdate] : {std::pair{245, 62}, std::pair{254, 64}}) {
        pool.count = 0;
        place(700.0, 300.0, 0.0, 0.0, red);
        int updates = 0;
        // The limit of 100 ends the loop if the droplet does not die.
        while (pool.count > 0 && updates < 100) {
            pool.update();
            ++updates;
        }
        EXPECT_EQ(updates, lastUpdate) << "red " << red;
    }
}

// Removal keeps the order of the survivors, which matters because stain() takes its random draws
// in pool order.
TEST_F(BloodDroplets, RemoveShiftsTheLaterDropletsForward) {
    for (int i = 0; i < 4; ++i) place(10.0 + i, 10.0, 0.0, 0.0, 100);
    pool.remove(1);
    ASSERT_EQ(pool.count, 3);
    EXPECT_EQ(pool.records[0].x, 10.0);
    EXPECT_EQ(pool.records[1].x, 12.0);
    EXPECT_EQ(pool.records[2].x, 13.0);
}

// Compares doubles exactly, so update() must do the same arithmetic in the same order as the
// reference.
bool sameDroplet(const BloodParticle& a, const BloodParticle& b) {
    return a.x == b.x && a.y == b.y && a.vx == b.vx && a.vy == b.vy && a.red == b.red;
}

// The one-by-one removal that update() must match.
void updateOneByOne(Particles& pool) {
    const double f = game.speedFactor;
    for (int i = 0; i < pool.count;) {
        BloodParticle& d = pool.records[i];
        d.x += f * d.vx;
        d.y -= f * d.vy;
        d.vy -= f * 0.1;
        d.red -= static_cast<int>(f * 4.0);
        const int cx = static_cast<int>(d.x);
        const int cy = static_cast<int>(d.y);
        // The range is tested first because isSolid() below would otherwise read outside the
        // picture.
        bool dead = cx <= 0 || cx >= LevelMap::width || cy <= 0 || cy >= LevelMap::height || d.red <= 0;
        if (!dead) dead = isSolid(game.levelMap->picture.bytes.get() + (cy * LevelMap::width + cx) * 3);
        if (dead) {
            // The next droplet has moved into slot i, so the index stays; advancing it would skip
            // that droplet.
            pool.remove(i);
        } else {
            ++i;
        }
    }
}

TEST_F(BloodDroplets, OnePassUpdateMatchesRemovingOneByOne) {
    // A band of ground across the whole level, so droplets die by landing as well as by fading and
    // leaving.
    for (int x = 0; x < LevelMap::width; ++x) {
        for (int y = 640; y < 660; ++y) setLevelPixel(x, y, Rgb{200, 200, 200});
    }
    seedRandom(42);
    for (int burst = 0; burst < 60; ++burst) {
        // Odd bursts start in columns 6 to 64, near the left edge, so some droplets can leave the
        // level there. The start rows of 560 to 679 lie above, in and below the band.
        const int x = burst % 2 ? 5 + burst : randomBelow(LevelMap::width);
        pool.spawn(x, 560 + randomBelow(120), 1 + burst % 8, 300);
    }
    game.speedFactor = 1.7f;
    auto reference = std::make_unique<Particles>();
    reference->count = pool.count;
    // Both pools must start from identical records, or the exact comparison would fail at once.
    std::memcpy(reference->records.get(), pool.records.get(), sizeof(BloodParticle) * pool.count);

    int frames = 0;
    while (pool.count > 0) {
        // Both updates run from the same seed. If the next number afterwards is equal, they have
        // used up the same number of draws.
        seedRandom(frames);
        pool.update();
        const int afterUpdate = randomNumber();
        seedRandom(frames);
        updateOneByOne(*reference);
        EXPECT_EQ(afterUpdate, randomNumber()) << "frame " << frames;
        ASSERT_EQ(pool.count, reference->count) << "frame " << frames;
        for (int i = 0; i < pool.count; ++i) {
            ASSERT_TRUE(sameDroplet(pool.records[i], reference->records[i])) << "frame " << frames << " droplet " << i;
        }
        ++frames;
    }
    // Guards against a pool that empties at once and so compares almost nothing. At this speed red
    // falls by 6 per frame, so the loop ends after 43 frames at the latest.
    EXPECT_GT(frames, 10);
}

TEST_F(BloodDroplets, DrawAddsTheDropletRedToTheScreenUpToFull) {
    // Blood is off to rule out stains, and the droplets are placed by hand because spawn() would
    // make none.
    game.bloodAmount = 0;
    // 200 + 100 is held at 255, where a plain byte would wrap to 44; 200 + 20 fits.
    for (const auto& [dropRed, shown] : {std::pair{100, 255}, std::pair{20, 220}}) {
        pool.count = 0;
        screenRed(50, 60) = 200;
        place(50.5, 60.5, 0.0, 0.0, dropRed);
        pool.draw();
        EXPECT_EQ(screenRed(50, 60), shown) << "droplet red " << dropRed;
    }
    const std::uint8_t* pixel = game.screen->bytes.get() + screenOffset(50, 60);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[1], 0);
}

// The screen column is the droplet's column less the camera, truncated: 100.7 - 100 gives 0 and
// 419.9 - 100 gives 319, the last one. 420.0 - 100 gives 320, which is outside.
TEST_F(BloodDroplets, DrawTintsThePixelUnderTheDropletLessTheCamera) {
    game.bloodAmount = 0;
    game.levelMap->cameraX = 100;
    game.levelMap->cameraY = 50;
    place(100.7, 50.2, 0.0, 0.0, 30);
    place(419.9, 249.9, 0.0, 0.0, 40);
    place(420.0, 100.0, 0.0, 0.0, 50);  // one column right of the view
    place(200.0, 250.0, 0.0, 0.0, 60);  // one row below it
    pool.draw();
    EXPECT_EQ(screenRed(0, 0), 30);
    EXPECT_EQ(screenRed(319, 199), 40);
    int tinted = 0;
    for (int i = 0; i < 320 * 200; ++i) tinted += game.screen->bytes[i * 3 + 2] != 0;
    EXPECT_EQ(tinted, 2);
}

// Less than a pixel left of or above the view truncates into its first column or row; a whole pixel is outside.
TEST_F(BloodDroplets, DropletsJustLeftOfOrAboveTheViewTintItsEdgeOnlyWithinAPixel) {
    game.bloodAmount = 0;
    game.levelMap->cameraX = 100;
    game.levelMap->cameraY = 50;
    struct Case {
        double x, y;
        int column, row;  // -1: nothing tinted
    };
    // The camera is subtracted before truncating: 99.5 - 100 = -0.5 becomes column 0, whereas
    // truncating 99.5 first would give -1. At 99.0 the difference is a whole -1, so nothing is
    // tinted.
    for (const Case& c : {Case{99.5, 80.0, 0, 30}, Case{150.0, 49.1, 50, 0}, Case{99.01, 49.01, 0, 0},
                          Case{99.0, 80.0, -1, -1}, Case{150.0, 49.0, -1, -1}, Case{98.5, 49.5, -1, -1}}) {
        game.screen->clear();
        pool.count = 0;
        place(c.x, c.y, 0.0, 0.0, 70);
        pool.draw();
        int tinted = 0;
        for (int i = 0; i < 320 * 200; ++i) tinted += game.screen->bytes[i * 3 + 2] != 0;
        EXPECT_EQ(tinted, c.column < 0 ? 0 : 1) << c.x << ", " << c.y;
        if (c.column >= 0) {
            EXPECT_EQ(screenRed(c.column, c.row), 70) << c.x << ", " << c.y;
        }
    }
}

// Every droplet has its own pixel, in columns 10 to 1009 of rows 300 and 310, so each stain can be
// traced to one droplet.
TEST_F(BloodDroplets, StainsFollowTheDrawnChancesInPoolOrder) {
    for (int i = 0; i < 2000; ++i) place(10.0 + i % 1000, 300.0 + i / 1000 * 10, 0.0, 0.0, 100);
    seedRandom(9);
    pool.stain();
    std::srand(9);
    int stains = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::uint8_t* p = levelPixel(10 + i % 1000, 300 + i / 1000 * 10);
        // Remainders 197, 198 and 199 pass, 3 chances in 200 or about 30 stains here. The red is
        // drawn only after a hit, so a miss uses one number and a hit two.
        if (std::rand() % 200 > 196) {
            ++stains;
            const int red = std::rand() % 99;
            EXPECT_EQ(p[2], red) << "droplet " << i;
        } else {
            EXPECT_EQ(p[2], 0) << "droplet " << i;
        }
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[0], 0);
    }
    EXPECT_GT(stains, 0);
    // The sequence goes on after the pass's last draw.
    EXPECT_EQ(randomNumber(), std::rand());
}

TEST_F(BloodDroplets, StainsOnlyDarkAirAndOnlyWithBloodOn) {
    struct Case {
        const char* what;
        Rgb pixel;
        int blood;
        bool stained;
    };
    // Staining has a stricter limit than the ground rule: a sum of 100 is still air but is left
    // alone.
    const Case cases[] = {
        {"air of sum 99", Rgb{33, 33, 33}, 1, true},
        {"air of sum 100", Rgb{34, 33, 33}, 1, false},
        {"ground", Rgb{200, 200, 200}, 1, false},
        {"blood off", Rgb{0, 0, 10}, 0, false},
    };
    seedRandom(1);
    for (const Case& c : cases) {
        game.bloodAmount = c.blood;
        setLevelPixel(800, 500, c.pixel);
        pool.count = 0;
        // With 1000 droplets on one pixel about 15 hits are expected, so a pixel that may be
        // stained is practically certain to change.
        for (int i = 0; i < 1000; ++i) place(800.5, 500.5, 0.0, 0.0, 1);
        pool.stain();
        const std::uint8_t* p = levelPixel(800, 500);
        const bool changed = p[0] != c.pixel.blue || p[1] != c.pixel.green || p[2] != c.pixel.red;
        EXPECT_EQ(changed, c.stained) << c.what;
        if (c.stained) {
            EXPECT_LT(p[2], 99) << c.what;
            // A red of up to 98 beside the old green and blue of 33 would sum to as much as 164,
            // which is ground. A stain must not create terrain.
            EXPECT_FALSE(isSolid(p)) << c.what;
        }
    }
}

TEST_F(BloodDroplets, DropletsOutsideTheLevelStainNothing) {
    // -0.5 truncates to 0, a real column, so the truncated value alone does not show that the
    // droplet is outside.
    place(-0.5, 300.0, 0.0, 0.0, 1);
    place(1536.0, 300.0, 0.0, 0.0, 1);
    place(300.0, -0.5, 0.0, 0.0, 1);
    place(300.0, 1152.0, 0.0, 0.0, 1);
    // Repeated because a single pass hits each droplet with a chance of only 3 in 200.
    for (int i = 0; i < 500; ++i) pool.stain();
    const Image& picture = game.levelMap->picture;
    const std::uint8_t* bytes = picture.bytes.get();
    // Searches the whole picture because a bad offset lands elsewhere: column 1536 of row 300 is
    // the same place as column 0 of row 301.
    EXPECT_TRUE(std::all_of(bytes, bytes + picture.byteCount(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
