/*
 * Draws the head-up display for one player with a font cut from a traced sheet, then asks which
 * glyph landed at which screen position. The fixture fills the shared game state and gives the
 * player known health and frags. A test may add a weapon before drawing.
 */
#include "match/hud.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/player.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "support/fixtures.h"
#include "support/traced_sheet.h"
#include "world/game_font.h"

namespace {

// First value of a GlyphPlace; the second counts from '0' or 'a' within that group, so 'r' is
// {letters, 17}.
constexpr int digits = 0;
constexpr int letters = 1;

class HeadsUpDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        fillPixelTables();
        game.screen = std::make_unique<Image>(320, 200);
        game.soundBank = std::make_unique<SoundBank>();
        writeBmp(dir.file("sheet.bmp"), 320, 200, Rgb{});
        writeTracedSheet(dir.file("police.bmp"));
        game.arsenal = std::make_unique<Arsenal>(dir.file("sheet.bmp"));
        font = std::make_unique<GameFont>(dir.file("police.bmp"), 21);
        player = std::make_unique<Player>(
            dir.write("skin.txt", "alice " + dir.file("sheet.bmp") + " " + dir.file("none.wav")));
        player->inventory.health = 137;
        player->inventory.frags = 3;
    }
    void TearDown() override {
        // Objects go in the reverse of the order SetUp made them, and the id counter returns to 0
        // for the next test.
        player.reset();
        game.arsenal.reset();
        game.soundBank.reset();
        game.screen.reset();
        game.nextPlayerId = 0;
    }

    static std::optional<GlyphPlace> glyph(int x, int bottom, int width) {
        return frameDrawnAt(x, bottom - 21, width, 21);
    }

    ScratchDir dir;
    std::unique_ptr<GameFont> font;
    std::unique_ptr<Player> player;
};

TEST_F(HeadsUpDisplay, ShowsHealthAmmunitionWeaponAndFrags) {
    player->inventory.weapon = 4;  // mini launcher, firing rockets
    // Ammunition is indexed one below the weapon number, so weapon 4 draws on slot 3.
    player->inventory.ammo[3] = 42;
    drawHud(*player, *font);

    EXPECT_FALSE(tracedAt(230, 195 - 21));
    EXPECT_EQ(glyph(245, 195, 15), (GlyphPlace{digits, 1}));
    EXPECT_EQ(glyph(260, 195, 15), (GlyphPlace{digits, 3}));
    EXPECT_EQ(glyph(275, 195, 15), (GlyphPlace{digits, 7}));

    EXPECT_EQ(glyph(20, 195, 15), (GlyphPlace{digits, 0}));
    EXPECT_EQ(glyph(35, 195, 15), (GlyphPlace{digits, 4}));
    EXPECT_EQ(glyph(50, 195, 15), (GlyphPlace{digits, 2}));
    // First and last letter pin the whole word: seven letters 10 apart put the s of "rockets" at 5
    // + 6 * 10 = 65.
    EXPECT_EQ(glyph(5, 170, 10), (GlyphPlace{letters, 'r' - 'a'}));
    EXPECT_EQ(glyph(65, 170, 10), (GlyphPlace{letters, 's' - 'a'}));

    EXPECT_EQ(glyph(90, 195, 10), (GlyphPlace{letters, 'm' - 'a'}));
    EXPECT_EQ(glyph(140, 195, 10), (GlyphPlace{letters, 'l' - 'a'}));

    EXPECT_EQ(glyph(65, 30, 10), (GlyphPlace{letters, 'f' - 'a'}));
    EXPECT_EQ(glyph(105, 30, 10), (GlyphPlace{letters, 's' - 'a'}));
    EXPECT_EQ(glyph(20, 30, 15), (GlyphPlace{digits, 0}));
    EXPECT_EQ(glyph(50, 30, 15), (GlyphPlace{digits, 3}));
}

TEST_F(HeadsUpDisplay, WithoutAWeaponOnlyHealthAndFragsShow) {
    drawHud(*player, *font);
    EXPECT_EQ(glyph(275, 195, 15), (GlyphPlace{digits, 7}));
    EXPECT_EQ(glyph(50, 30, 15), (GlyphPlace{digits, 3}));
    // Covers the ammunition count, its name above it and the weapon name, and stops left of the
    // health digits, which start at 245.
    for (int y = 140; y < 195; ++y) {
        for (int x = 0; x < 230; ++x) ASSERT_FALSE(tracedAt(x, y)) << x << "," << y;
    }
}

}  // namespace
