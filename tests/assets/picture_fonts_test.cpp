// The two font pictures, as the menu font and the in-match font cut them.
#include <gtest/gtest.h>

#include "shell/glyphs.h"
#include "support/generated_pictures.h"

namespace {

// The picture is loaded on the first call and shared by the tests after that, which can only read
// it.
const Image& menuFont() {
    static const Image font(640, 400, (generatedPictureRoot() / "base/gfx/menu/police.bmp").string());
    return font;
}

const Image& gameFont() {
    static const Image font(320, 200, (generatedPictureRoot() / "base/gfx/police.bmp").string());
    return font;
}

struct Tint {
    double red = 0;
    double blue = 0;
};

// The average red and blue of the inked pixels of one style row.
Tint tintOfRow(int row) {
    Tint sum;
    int count = 0;
    // A style row is 50 pixels high, so row 1 covers y 50 to 99. The 26 letters of 20 pixels each
    // end at x 520.
    for (int y = row * 50; y < row * 50 + 50; ++y)
        for (int x = 0; x < 520; ++x) {
            if (!isInk(menuFont(), x, y)) continue;
            // Pixels are stored as blue, green, red, so index 2 is red and index 0 blue.
            sum.red += pixelAt(menuFont(), x, y)[2];
            sum.blue += pixelAt(menuFont(), x, y)[0];
            ++count;
        }
    // With no ink in the row this divides zero by zero. The result is not a number, and the
    // comparisons in the test then fail.
    return {sum.red / count, sum.blue / count};
}

}  // namespace

TEST(MenuFontPicture, EveryLetterHasAGlyphInBothStyles) {
    for (int row = 0; row < 2; ++row)
        for (int letter = 0; letter < 26; ++letter) {
            SCOPED_TRACE(std::string(1, static_cast<char>('a' + letter)) +
                         (row ? " highlighted" : " normal"));
            // The highlighted c, for example, has its cell at x 40 to 59 and y 50 to 99. Requiring
            // more than 60 inked pixels rules out a few stray dots.
            EXPECT_GT(inkIn(menuFont(), 20 * letter, 50 * row, 20, 50), 60);
        }
}

TEST(MenuFontPicture, NormalGlyphsAreCoolAndHighlightedGlyphsGlowWarm) {
    const Tint normal = tintOfRow(0);
    const Tint highlighted = tintOfRow(1);
    EXPECT_LT(normal.red, normal.blue);
    EXPECT_GT(highlighted.red, highlighted.blue + 100);
}

TEST(MenuFontPicture, GlyphsSitOnACommonBaselineInsideTheirCells) {
    // Letters without descenders end on the same row (round ones may dip a pixel below it); descenders reach
    // well below it but stay in the cell.
    auto lowestInk = [](int letter) {
        // Searches upwards from the bottom of a cell in the normal style, so the first row with
        // ink is the lowest one. An empty cell gives -1, which is too far from the baseline to
        // pass.
        for (int y = 49; y >= 0; --y)
            if (inkIn(menuFont(), 20 * letter, y, 20, 1) > 0) return y;
        return -1;
    };
    // The letter x sets the row that the others are measured against.
    const int baseline = lowestInk('x' - 'a');
    for (char c : std::string("acemnorsuvwz")) EXPECT_NEAR(lowestInk(c - 'a'), baseline, 1) << c;
    for (char c : std::string("gjpqy")) {
        EXPECT_GT(lowestInk(c - 'a'), baseline + 3) << c;
        EXPECT_LT(lowestInk(c - 'a'), 50) << c;
    }
}

TEST(MenuFontPicture, TheUnusedPartOfThePictureIsLeftTransparent) {
    // The extra glyphs fill two style rows below the letters, y 100 to 149 and 150 to 199, from
    // the left edge. What remains is the strip right of the letters, the strip right of the extra
    // glyphs and the lower half of the picture.
    const int extrasWidth = 20 * static_cast<int>(extraGlyphs.size());
    EXPECT_EQ(inkIn(menuFont(), 520, 0, 120, 100), 0);
    EXPECT_EQ(inkIn(menuFont(), extrasWidth, 100, 640 - extrasWidth, 100), 0);
    EXPECT_EQ(inkIn(menuFont(), 0, 200, 640, 200), 0);
}

TEST(FontPictures, DigitsAndSignsForTextHaveAGlyphInEveryStyle) {
    for (std::size_t i = 0; i < extraGlyphs.size(); ++i) {
        SCOPED_TRACE(std::string(1, extraGlyphs[i]));
        const int cell = static_cast<int>(i);
        // The menu font keeps the extra glyphs in 20 x 50 cells in two styles. The match font has
        // one style in 10 x 21 cells, from y 42 on, below its rows of digits and letters.
        EXPECT_GT(inkIn(menuFont(), 20 * cell, 100, 20, 50), 15) << "normal";
        EXPECT_GT(inkIn(menuFont(), 20 * cell, 150, 20, 50), 15) << "highlighted";
        EXPECT_GT(inkIn(gameFont(), 10 * cell, 42, 10, 21), 4) << "in a match";
    }
    const int extrasWidth = 10 * static_cast<int>(extraGlyphs.size());
    EXPECT_EQ(inkIn(gameFont(), extrasWidth, 42, 320 - extrasWidth, 158), 0);
}

TEST(GameFontPicture, DigitsMinusAndLettersEachHaveAGlyphInTheirCell) {
    // Digits have wider cells than letters, 15 pixels against 10, so 3 is at x 45 to 59. The minus
    // follows the 9 at x 150 and needs less ink.
    for (int digit = 0; digit < 10; ++digit) EXPECT_GT(inkIn(gameFont(), 15 * digit, 0, 15, 21), 30) << digit;
    EXPECT_GT(inkIn(gameFont(), 150, 0, 15, 21), 8) << "minus";
    for (int letter = 0; letter < 26; ++letter)
        EXPECT_GT(inkIn(gameFont(), 10 * letter, 21, 10, 21), 15) << static_cast<char>('a' + letter);
}

TEST(GameFontPicture, GlyphsHaveADarkOutlineSoTheyReadOverAnyGround) {
    // Every glyph's bright pixels are ringed: no bright pixel touches a transparent one.
    int bright = 0;
    // Staying one pixel inside the edges keeps the neighbours read below within the picture. Rows
    // 0 to 41 hold the digits and the letters.
    for (int y = 1; y < 41; ++y)
        for (int x = 1; x < 319; ++x) {
            const std::uint8_t* p = pixelAt(gameFont(), x, y);
            // The three channels add up to 765 at most, so 450 stands for an average of 150.
            // Darker pixels belong to the outline or the ground and are passed over.
            if (p[0] + p[1] + p[2] < 450) continue;
            ++bright;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                EXPECT_TRUE(isInk(gameFont(), x + dx, y + dy)) << x << ", " << y;
        }
    // Without this, a font with no bright pixels would pass because the inner check would not run.
    EXPECT_GT(bright, 500);
}
