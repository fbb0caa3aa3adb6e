/*
 * Checks menu text and preview sprites pixel by pixel against a computed picture. patternColour is
 * written out as a bitmap, the font or sprite loads it and draws on a canvas of one flat colour,
 * and the test works out from the same function what each pixel should be. Mismatches are added up
 * and compared once, so a bad drawing gives one failure and not thousands.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/menu_font.h"
#include "platform/dynamic_error.h"
#include "shell/glyphs.h"
#include "shell/menu_sprite.h"
#include "support/fixtures.h"

// Beside Rgb, where the test macros look for them.
static bool operator==(Rgb a, Rgb b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }
// The unary plus turns each byte into an int, so it prints as a number and not as a character.
static void PrintTo(Rgb c, std::ostream* out) {
    *out << "rgb(" << +c.red << "," << +c.green << "," << +c.blue << ")";
}

namespace {

// No pattern pixel can equal this: within 640 x 400 the pattern's blue is at most 1 + 2 + 4 = 7.
const Rgb canvasColour = {9, 9, 9};

// Every pixel differs from its neighbours and none is black, except a sprinkling of black ones.
Rgb patternColour(int x, int y) {
    // Each 20 x 50 glyph cell gets exactly one black pixel, at column 5 and row 7 of the cell.
    if (x % 20 == 5 && y % 50 == 7) return {};
    // Blue tells apart positions whose low bytes agree: x 44 and x 300 both give red 44, but blue
    // is 1 for the first and 2 for the second in the top rows.
    return {static_cast<std::uint8_t>(x & 255), static_cast<std::uint8_t>(y & 255),
            static_cast<std::uint8_t>(1 + x / 256 + 4 * (y / 256))};
}

Rgb pixelAt(const Image& image, int x, int y) {
    // Image bytes run blue, green, red, so they are read in reverse. The height is not consulted,
    // which lets the tests look at the spare rows too.
    const std::uint8_t* p = image.bytes.get() + 3 * (static_cast<std::size_t>(image.width) * y + x);
    return {p[2], p[1], p[0]};
}

// A 640-wide canvas with 50 spare rows below it, so that anything drawn past its bottom would show.
Image paddedCanvas() {
    Image canvas(640, 450);
    for (std::size_t i = 0; i < canvas.byteCount(); i += 3) {
        canvas.bytes[i] = canvasColour.blue;
        canvas.bytes[i + 1] = canvasColour.green;
        canvas.bytes[i + 2] = canvasColour.red;
    }
    // Lowered after the fill, so the spare rows are allocated and hold canvasColour while drawing
    // code sees a height of 400.
    canvas.height = 400;
    return canvas;
}

// What the glyph picture should leave at (c, r) after drawing text at (x, y).
Rgb expectedTextPixel(const std::string& text, int x, int y, int highlighted, int c, int r) {
    // y is the bottom edge of the text, which covers rows y - 50 to y - 1. Testing c < x here
    // keeps c - x from going negative before the unsigned cast below.
    if (c < 0 || c >= 640 || r < 0 || r >= 400 || r < y - 50 || r >= y || c < x) return canvasColour;
    const std::size_t i = static_cast<std::size_t>(c - x) / 20;
    if (i >= text.size()) return canvasColour;
    // Letters in cell rows 0 and 1, digits and signs in rows 2 and 3.
    int column = text[i] - 'a';
    int row = highlighted;
    if (text[i] < 'a' || text[i] > 'z') {
        column = extraGlyphCell(text[i]);
        row = 2 + highlighted;
    }
    // A character without a glyph leaves its 20 columns untouched, but the following characters
    // keep their places.
    if (column < 0) return canvasColour;
    // For "ab" at (0, 50), highlighted, the pixel (25, 7) falls in letter 1, so column is 1 and
    // row is 1. The source is (25, 57), one of the black pixels, and the canvas colour is
    // expected.
    const Rgb glyph = patternColour(20 * column + (c - x) % 20, 50 * row + r - (y - 50));
    return glyph == Rgb{} ? canvasColour : glyph;
}

class MenuTextDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // The picture must be on disk before the font is built from it, which is why font is a
        // pointer filled here.
        writeBmp(dir.file("glyphs.bmp"), 640, 400, patternColour);
        font = std::make_unique<MenuFont>(dir.file("glyphs.bmp"));
    }
    ScratchDir dir;
    std::unique_ptr<MenuFont> font;
};

}  // namespace

TEST_F(MenuTextDrawing, CopiesEachLettersGlyphAtFixedPitchAndCutsAtTheCanvasEdge) {
    struct Case {
        const char* text;
        int x, y, highlighted;
    };
    // The long name needs 19 * 20 = 380 columns from 450, so the canvas edge at 640 cuts through
    // its tenth letter. At x -30 the first letter is wholly outside and the second is half
    // visible.
    const Case cases[] = {
        {"ab", 0, 50, 0},
        {"ab", 0, 50, 1},
        {"a b", 100, 300, 0},
        {"skill  hardcore", 200, 60, 1},
        {"", 200, 200, 0},
        {"zyxwvutsrqponmlkjih", 450, 100, 0},  // a long name in the roster's third column
        {"kelvo", -30, 30, 1},                 // past the left and top edges
        {"mn", 300, 420, 0},                   // past the bottom
        {"A-1 q", 0, 100, 0},                  // the capital has no glyph
        {"bot 3's", 40, 200, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" at " + std::to_string(c.x) + "," + std::to_string(c.y));
        Image canvas = paddedCanvas();
        font->drawText(c.text, c.x, c.y, canvas, c.highlighted);
        int wrong = 0;
        // Runs to 450 so that a glyph written below row 399 counts as wrong: "mn" at y 420 would
        // reach row 419.
        for (int r = 0; r < 450; ++r) {
            for (int col = 0; col < 640; ++col) {
                wrong +=
                    !(pixelAt(canvas, col, r) == expectedTextPixel(c.text, c.x, c.y, c.highlighted, col, r));
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(MenuTextDrawing, BlackGlyphPixelsLeaveTheCanvasAsItWas) {
    Image canvas = paddedCanvas();
    font->drawText("a", 0, 50, canvas, 0);
    // (5, 7) is the black pixel of the first cell. Its neighbour shows that the glyph itself was
    // drawn.
    EXPECT_EQ(pixelAt(canvas, 5, 7), canvasColour);
    EXPECT_EQ(pixelAt(canvas, 6, 7), patternColour(6, 7));
}

TEST(MenuSpriteDrawing, NarrowPreviewCellLandsWithItsBottomLeftAtThePosition) {
    ScratchDir dir;
    writeBmp(dir.file("preview.bmp"), 320, 200, patternColour);
    struct Case {
        int cellWidth, cellHeight, column, row;
    };
    // The last case takes a cell away from the picture's corner, so column and row must be
    // multiplied by the cell's own size: its source starts at (50, 80).
    for (const Case& c : {Case{100, 100, 0, 0}, Case{50, 80, 0, 0}, Case{50, 80, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.cellWidth) + "x" + std::to_string(c.cellHeight));
        MenuSprite preview(c.cellWidth, c.cellHeight, dir.file("preview.bmp"), 1);
        preview.x = 250;
        preview.y = 250;
        preview.column = c.column;
        preview.row = c.row;
        Image canvas = paddedCanvas();
        preview.draw(canvas, 1);
        int wrong = 0;
        for (int r = 0; r < 400; ++r) {
            for (int col = 0; col < 640; ++col) {
                const bool inside =
                    col >= 250 && col < 250 + c.cellWidth && r >= 250 - c.cellHeight && r < 250;
                Rgb want = canvasColour;
                if (inside) {
                    // For the 50 x 80 cell at column 1, row 1, the top left canvas pixel (250,
                    // 170) maps to 50 + 250 - 250 = 50 and 80 + 170 - 250 + 80 = 80.
                    want = patternColour(c.column * c.cellWidth + col - 250,
                                         c.row * c.cellHeight + r - 250 + c.cellHeight);
                    // Black is transparent for sprites as it is for text.
                    if (want == Rgb{}) want = canvasColour;
                }
                wrong += !(pixelAt(canvas, col, r) == want);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(MenuSpriteDrawing, CellsBeyondThePictureDrawOnlyWhatThePictureHolds) {
    ScratchDir dir;
    writeBmp(dir.file("preview.bmp"), 320, 200, patternColour);
    MenuSprite preview(100, 100, dir.file("preview.bmp"), 1);
    preview.column = 3;  // columns 300 to 399 of a 320-wide picture
    preview.x = 0;
    preview.y = 100;
    Image canvas = paddedCanvas();
    preview.draw(canvas, 1);
    // Canvas column 19 takes picture column 319, the last there is. Column 20 would need 320, so
    // the canvas must stay as it was.
    EXPECT_EQ(pixelAt(canvas, 19, 50), patternColour(319, 50));
    EXPECT_EQ(pixelAt(canvas, 20, 50), canvasColour);
}

TEST(MenuSpriteDrawing, MissingPictureCannotBeLoaded) {
    try {
        MenuSprite sprite(20, 50, "no/such/picture.bmp", 0);
        // Reached if the constructor returns instead of throwing.
        FAIL() << "loaded a missing picture";
    } catch (const platform::DynamicError& error) {
        EXPECT_STREQ(error.what(), "could not load image no/such/picture.bmp");
    }
}
