/*
 * Tests the list of explosion effects: spawning, advancing, removing and drawing them. The fixture
 * sets up the level map, screen and speed factor in the shared game state, which the list reads,
 * and a traced sheet whose pixels reveal where in the sheet they came from. A second, simpler
 * update in this file serves as the reference for the list's own one-pass update.
 */
#include "world/effect_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "shell/game_state.h"
#include "shell/image.h"
#include "shell/random.h"
#include "support/fixtures.h"
#include "support/traced_sheet.h"
#include "world/level_map.h"

namespace {

class ExplosionEffects : public ::testing::Test {
protected:
    void SetUp() override {
        fillPixelTables();
        writeBmp(dir.file("level.bmp"), 512, 384, Rgb{});
        writeTracedSheet(dir.file("effect.bmp"));
        game.levelMap = std::make_unique<LevelMap>(dir.file("level.bmp"));
        game.screen = std::make_unique<Image>(320, 200);
        game.speedFactor = 1.0f;
        effects = std::make_unique<EffectList>(dir.file("effect.bmp"));
    }
    void TearDown() override {
        game.levelMap.reset();
        game.screen.reset();
        // The game state outlives the test, so a changed speed would leak into the next one.
        game.speedFactor = savedSpeed;
    }

    // Set while the fixture is constructed, before SetUp() changes the speed.
    const float savedSpeed = game.speedFactor;

    ScratchDir dir;
    std::unique_ptr<EffectList> effects;
};

TEST_F(ExplosionEffects, EffectsPlayForEightFramesAtATenthPerNormalisedFrame) {
    // An effect goes once its frame reaches 8. Eighty steps of 0.1 add up to slightly less than 8
    // in binary floating point, so it takes 81 updates; at factor 2 the fortieth step of 0.2 gets
    // there.
    for (const auto& [factor, lastUpdate] : {std::pair{1.0f, 81}, std::pair{2.0f, 40}}) {
        game.speedFactor = factor;
        effects->spawn(100, 100, 0);
        int updates = 0;
        // The limit turns an effect that never ends into a failed check and not a hanging test.
        while (effects->count > 0 && updates < 1000) {
            effects->update();
            ++updates;
        }
        EXPECT_EQ(updates, lastUpdate) << "speed factor " << factor;
    }
}

TEST_F(ExplosionEffects, AnEffectPastItsLastPictureGoesWithoutAdvancing) {
    // With speed 0 nothing advances, so removal depends on the frame set here: 8.0 goes, while
    // 7.99 is cut to 7 and stays.
    game.speedFactor = 0.0f;
    effects->spawn(100, 100, 0);
    effects->spawn(200, 100, 0);
    effects->records[0].frame = 8.0;
    effects->records[1].frame = 7.99;
    effects->update();
    ASSERT_EQ(effects->count, 1);
    EXPECT_EQ(effects->records[0].x, 200);
}

TEST_F(ExplosionEffects, SpawnStartsAtTheFirstPictureAndAFullListIgnoresMore) {
    // The kinds run from 0 to 4, so the last record, 999, gets kind 999 % 5 = 4.
    for (int i = 0; i < EffectList::capacity; ++i) effects->spawn(i, 2 * i, i % 5);
    ASSERT_EQ(effects->count, EffectList::capacity);
    EXPECT_EQ(effects->records[999].x, 999);
    EXPECT_EQ(effects->records[999].y, 1998);
    EXPECT_EQ(effects->records[999].kind, 4);
    EXPECT_EQ(effects->records[999].frame, 0.0);
    effects->spawn(5000, 5000, 1);
    EXPECT_EQ(effects->count, EffectList::capacity);
    EXPECT_EQ(effects->records[999].x, 999);
}

TEST_F(ExplosionEffects, KindsWithoutASheetRowAreIgnored) {
    // These are the nearest values outside the valid kinds 0 to 4.
    effects->spawn(10, 10, 5);
    effects->spawn(10, 10, -1);
    EXPECT_EQ(effects->count, 0);
}

TEST_F(ExplosionEffects, DrawCentresThePictureOfTheCurrentFrameAndKind) {
    game.levelMap->cameraX = 400;
    game.levelMap->cameraY = 300;
    effects->spawn(500, 400, 2);
    // The fraction is dropped: 3.9 shows picture 3, and kind 2 picks row 2, so the copy starts at
    // sheet pixel (120, 80).
    effects->records[0].frame = 3.9;
    effects->draw();
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // The effect is at (100, 100) on the screen; its 40 x 40 picture starts 10 pixels to
            // the left and 20 above.
            const bool inside = x >= 90 && x <= 129 && y >= 80 && y <= 119;
            const auto traced = tracedAt(x, y);
            ASSERT_EQ(traced.has_value(), inside) << x << "," << y;
            if (!inside) continue;
            ASSERT_EQ(*traced, (SheetPoint{3 * 40 + x - 90, 2 * 40 + y - 80})) << x << "," << y;
        }
    }
}

TEST_F(ExplosionEffects, DrawAddsToWhatIsBeneath) {
    // Screen (129, 80) receives sheet pixel (39, 0): blue 39, green 1, red 1.
    std::uint8_t* pixel = game.screen->bytes.get() + screenOffset(129, 80);
    // Blue would become 250 + 39 = 289 and must stop at 255 without wrapping round; green becomes
    // 3 + 1 = 4.
    pixel[0] = 250;
    pixel[1] = 3;
    game.levelMap->cameraX = 400;
    game.levelMap->cameraY = 300;
    effects->spawn(500, 400, 0);
    effects->placeInView();
    effects->draw();
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 4);
    EXPECT_EQ(pixel[2], 1);
}

// The one-by-one removal that update() must match.
void updateOneByOne(EffectList& list) {
    const double f = game.speedFactor;
    // The index stays put after a removal, because the next effect has moved into the same place
    // and still needs its update.
    for (int i = 0; i < list.count;) {
        Effect& e = list.records[i];
        if (e.frame < 8.0) e.frame += f * 0.1;
        if (static_cast<int>(e.frame) > 7) {
            list.remove(i);
        } else {
            ++i;
        }
    }
}

TEST_F(ExplosionEffects, OnePassUpdateMatchesRemovingOneByOne) {
    std::srand(5);
    for (int i = 0; i < EffectList::capacity; ++i) {
        effects->spawn(i, std::rand() % 1000, i % 5);
        // Frames run from 0 to 8.49, so some effects are already past their last picture in the
        // first update.
        effects->records[i].frame = (std::rand() % 850) / 100.0;
    }
    EffectList reference(dir.file("effect.bmp"));
    reference.count = effects->count;
    // Both lists must start from identical records, or the comparison would say nothing about the
    // updates.
    std::memcpy(reference.records.get(), effects->records.get(), sizeof(Effect) * effects->count);
    game.speedFactor = 1.3f;
    int updates = 0;
    while (effects->count > 0) {
        // Both updates start from the same seed, and the next number drawn after them must agree.
        // This shows that update() leaves the random sequence where the reference does, on which
        // later draws depend.
        seedRandom(updates);
        effects->update();
        const int afterUpdate = randomNumber();
        seedRandom(updates);
        updateOneByOne(reference);
        EXPECT_EQ(afterUpdate, randomNumber());
        ASSERT_EQ(effects->count, reference.count) << "update " << updates;
        for (int i = 0; i < effects->count; ++i) {
            const Effect& a = effects->records[i];
            const Effect& b = reference.records[i];
            ASSERT_TRUE(a.x == b.x && a.y == b.y && a.kind == b.kind && a.frame == b.frame)
                << "update " << updates << " effect " << i;
        }
        ++updates;
    }
    // At 0.13 an update a fresh effect lasts about 62 updates; a much shorter run would mean that
    // little was compared.
    EXPECT_GT(updates, 50);
}

TEST_F(ExplosionEffects, RemoveShiftsTheLaterEffectsForward) {
    for (int i = 0; i < 4; ++i) effects->spawn(i, 0, 0);
    // The order must survive: x values 0, 1, 2, 3 become 1, 2, 3.
    effects->remove(0);
    ASSERT_EQ(effects->count, 3);
    EXPECT_EQ(effects->records[0].x, 1);
    EXPECT_EQ(effects->records[2].x, 3);
}

}  // namespace
