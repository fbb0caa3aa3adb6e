/*
 * Tests that the game font copies the right sheet glyphs to the right screen places. The font is
 * built from a traced sheet, so a drawn pixel can be followed back to its sheet position. The
 * tests draw a text or number and pass the expected sheet row and columns to expectPlaces(), which
 * also finds stray pixels. Between two drawings in one test the screen has to be cleared.
 */
#include "world/game_font.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "shell/game_state.h"
#include "shell/glyphs.h"
#include "shell/image.h"
#include "support/fixtures.h"
#include "support/traced_sheet.h"

namespace {

constexpr int glyphHeight = 21;
constexpr int blank = -1;  // a glyph place that must stay empty

class GameFontText : public ::testing::Test {
protected:
    void SetUp() override {
        fillPixelTables();
        game.screen = std::make_unique<Image>(320, 200);
        writeTracedSheet(dir.file("police.bmp"));
        font = std::make_unique<GameFont>(dir.file("police.bmp"), glyphHeight);
    }
    void TearDown() override { game.screen.reset(); }

    // Glyph places x + width * i, each holding the given glyph column of the row, or nothing.
    static void expectPlaces(int x, int bottom, int width, int row, const std::vector<int>& columns) {
        // The bottom row itself is not part of a glyph: with bottom 50 the 21 rows are 29 to 49.
        // The drawn pixels are counted for the check at the end.
        int drawn = 0;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int left = x + width * static_cast<int>(i);
            for (int dy = 0; dy < glyphHeight; ++dy) {
                for (int dx = 0; dx < width; ++dx) {
                    const auto traced = tracedAt(left + dx, bottom - glyphHeight + dy);
                    if (columns[i] == blank) {
                        ASSERT_FALSE(traced) << "place " << i;
                        continue;
                    }
                    ASSERT_TRUE(traced) << "place " << i;
                    // The glyph width is also the column pitch in the sheet, so column 25 at width
                    // 10 starts at sheet pixel 250.
                    ASSERT_EQ(*traced, (SheetPoint{columns[i] * width + dx, row * glyphHeight + dy})) << "place " << i;
                    ++drawn;
                }
            }
        }
        // If the whole screen holds more traced pixels than the places do, something was drawn
        // outside them.
        EXPECT_EQ(drawn, tracedPixelCount()) << "pixels drawn outside the glyph places";
    }

    static int tracedPixelCount() {
        int n = 0;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) n += tracedAt(x, y).has_value();
        }
        return n;
    }

    ScratchDir dir;
    std::unique_ptr<GameFont> font;
};

TEST_F(GameFontText, TextDrawsLettersWidthApartAboveTheBottomRow) {
    font->drawText("az", 20, 50, 10);
    expectPlaces(20, 50, 10, 1, {0, 25});
}

TEST_F(GameFontText, SpacesAndCharactersWithoutAGlyphKeepTheirPlace) {
    font->drawText("mini launcher", 90, 195, 10);
    expectPlaces(90, 195, 10, 1, {12, 8, 13, 8, blank, 11, 0, 20, 13, 2, 7, 4, 17});
    // Pixels of the first text would otherwise be counted against the second.
    game.screen->clear();
    // The capital, the tilde and the tab have no glyph, yet c still lands in the fifth place, at x
    // = 40.
    font->drawText("aB~\tc", 0, 100, 10);
    expectPlaces(0, 100, 10, 1, {0, blank, blank, blank, 2});
}

TEST_F(GameFontText, DigitsAndSignsInATextComeFromTheRowBelowTheLetters) {
    font->drawText("1 9'/", 30, 120, 10);
    // A digit's column is its own value; the signs' columns come from extraGlyphCell().
    expectPlaces(30, 120, 10, 2, {1, blank, 9, extraGlyphCell('\''), extraGlyphCell('/')});
}

TEST_F(GameFontText, NumbersShowAnOptionalMinusAndThreeDigits) {
    struct Case {
        int value;
        std::vector<int> columns;  // minus place, then the three digits
    };
    // Values beyond three digits stop at 999 or -999. INT_MIN is included because its negation
    // does not fit in an int.
    const Case cases[] = {
        {-5, {10, 0, 0, 5}},
        {7, {blank, 0, 0, 7}},
        {-12, {10, 0, 1, 2}},
        {0, {blank, 0, 0, 0}},
        {999, {blank, 9, 9, 9}},
        {-999, {10, 9, 9, 9}},
        {1234, {blank, 9, 9, 9}},
        {INT_MIN, {10, 9, 9, 9}},
    };
    for (const Case& c : cases) {
        // Names the value in a failure reported from inside expectPlaces().
        SCOPED_TRACE(c.value);
        game.screen->clear();
        font->drawNumber(c.value, 5, 30, 15);
        expectPlaces(5, 30, 15, 0, c.columns);
    }
}

TEST_F(GameFontText, GlyphsThatWouldLieBeyondTheSheetDrawNothing) {
    font->drawText("az", 0, 50, 15);  // z would start at sheet column 375
    expectPlaces(0, 50, 15, 1, {0, blank});
    game.screen->clear();
    font->drawNumber(-1, 0, 100, 30);  // the minus would start at sheet column 300 and end past 320
    // Twenty columns of the minus would still lie on the sheet, but a glyph that does not fit is
    // left out whole. The digits after it keep their places.
    expectPlaces(0, 100, 30, 0, {blank, 0, 0, 1});
}

}  // namespace
