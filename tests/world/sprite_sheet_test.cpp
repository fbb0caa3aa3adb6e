/*
 * Checks how a sprite sheet draws its frames and how its rectangle feels for ground. The drawing
 * tests use a sheet whose colours tell where each pixel came from, so the whole screen can be
 * compared with a stated block of the sheet. Clipping, black pixels and blending get hand-worked
 * cases first; then thousands of random draws are compared with a plain pixel-by-pixel version.
 * The terrain tests place ground in an empty level and ask each side of the rectangle whether it
 * touches. Tests that edit a sheet's picture call findRuns before they draw again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "platform/dynamic_error.h"
#include "support/fixtures.h"
#include "support/terrain.h"
#include "support/traced_sheet.h"
#include "world/sprite_sheet.h"

namespace {

constexpr Rgb background{7, 77, 177};

class SpriteDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepareScreen();
        writeTracedSheet(dir.file("sheet.bmp"));
        fillRect(*game.screen, 0, 0, 319, 199, background);
    }
    void TearDown() override { game.screen.reset(); }

    // Loads the sheet from its file again on each call, so pixels edited in one case do not carry
    // over to the next.
    SpriteSheet makeSheet(int frameWidth, int frameHeight) {
        return SpriteSheet(frameWidth, frameHeight, dir.file("sheet.bmp"));
    }

    ScratchDir dir;
};

// The screen holds the sheet block starting at (sourceX, sourceY) in columns x0..x1 and rows y0..y1, and
// the background everywhere else.
struct Drawn {
    // Both ends are inclusive: a 20-pixel frame at x 50 covers columns 50 to 69.
    int x0, x1, y0, y1;
    int sourceX, sourceY;
};

// ASSERT_EQ leaves this function at the first wrong pixel, so a bad draw gives one message instead
// of thousands. The caller still goes on with its next case.
void expectScreen(const Drawn& drawn, const std::string& what) {
    for (int j = 0; j < 200; ++j) {
        for (int i = 0; i < 320; ++i) {
            const bool inside = i >= drawn.x0 && i <= drawn.x1 && j >= drawn.y0 && j <= drawn.y1;
            const Rgb expected =
                inside ? tracedColour(drawn.sourceX + i - drawn.x0, drawn.sourceY + j - drawn.y0) : background;
            ASSERT_EQ(pixelAt(*game.screen, i, j), expected) << what << " at screen " << i << ", " << j;
        }
    }
}

// With x1 and y1 below x0 and y0 no pixel counts as inside, so the whole screen must be
// background.
constexpr Drawn nothing{0, -1, 0, -1, 0, 0};

TEST_F(SpriteDrawTest, MissingSheetRaisesTheLoaderError) {
    EXPECT_THROW(SpriteSheet(20, 40, dir.file("absent.bmp")), platform::DynamicError);
}

TEST_F(SpriteDrawTest, DrawsTheChosenFrameAboveItsAnchor) {
    SpriteSheet sheet = makeSheet(20, 40);
    EXPECT_EQ(sheet.x, 0);
    EXPECT_EQ(sheet.frameRow, 0);
    EXPECT_EQ(sheet.blend, SpriteSheet::blendOpaque);
    sheet.frameColumn = 2;
    sheet.frameRow = 1;
    sheet.x = 50;
    sheet.y = 100;
    sheet.draw();
    // Frame (2, 1) of 20 x 40 starts at sheet pixel (40, 40). The anchor y is the row just below
    // the frame, so y 100 fills rows 60 to 99.
    expectScreen({50, 69, 60, 99, 40, 40}, "frame (2, 1)");
}

TEST_F(SpriteDrawTest, ClipsToTheView) {
    struct Case {
        const char* what;
        int width, height, x, y;
        Drawn drawn;
    };
    // Clipping on the left or at the top must also move the starting point in the sheet. At x -5
    // the first five columns are lost, so screen column 0 shows sheet column 5; at y 10 a 40-row
    // frame starts at row -30, so screen row 0 shows sheet row 30. Clipping on the right or at the
    // bottom just shortens the block.
    const Case cases[] = {
        {"first column only at x 319", 25, 40, 319, 100, {319, 319, 60, 99, 0, 0}},
        {"nothing at x 320", 25, 40, 320, 100, nothing},
        {"lowest ten rows at y 10", 40, 40, 30, 10, {30, 69, 0, 9, 0, 30}},
        {"right part past the left edge", 20, 40, 5 - 10, 40, {0, 14, 0, 39, 5, 0}},
        {"nothing when the right edge is at column 0", 20, 40, -20, 40, nothing},
        {"nothing when the anchor is row 0", 20, 40, 10, 0, nothing},
        {"top ten rows when hanging below", 20, 40, 10, 230, {10, 29, 190, 199, 0, 0}},
        {"nothing when the top is row 200", 20, 40, 10, 240, nothing},
        {"bottom-right corner", 40, 40, 300, 20, {300, 319, 0, 19, 0, 20}},
    };
    for (const Case& c : cases) {
        // Clears what the previous case drew, as expectScreen looks at every pixel.
        fillRect(*game.screen, 0, 0, 319, 199, background);
        SpriteSheet sheet = makeSheet(c.width, c.height);
        sheet.x = c.x;
        sheet.y = c.y;
        sheet.draw();
        expectScreen(c.drawn, c.what);
    }
}

TEST_F(SpriteDrawTest, FramePartlyOffTheSheetDrawsOnlyWhatTheSheetHolds) {
    SpriteSheet sheet = makeSheet(25, 40);
    sheet.frameColumn = 12;  // columns 300 to 324 of a 320-wide sheet
    sheet.frameRow = 4;
    sheet.x = 100;
    sheet.y = 100;
    sheet.draw();
    // Of the 25 columns, 300 to 319 exist, so 20 are drawn at 100 to 119. Row 4 covers sheet rows
    // 160 to 199 and just fits.
    expectScreen({100, 119, 60, 99, 300, 160}, "frame (12, 4)");
}

TEST_F(SpriteDrawTest, BlackSheetPixelsAreSeeThrough) {
    SpriteSheet sheet = makeSheet(20, 40);
    // Blackens columns 20 to 39 of the top 40 rows, which is exactly frame (1, 0).
    fillRect(sheet.picture, 20, 0, 39, 39, air);
    sheet.findRuns();
    sheet.frameColumn = 1;
    sheet.x = 10;
    sheet.y = 50;
    sheet.draw();
    expectScreen(nothing, "all-black frame");

    // Sheet pixel (25, 5) is column 5, row 5 of frame 1. With the frame's left edge at 10 and its
    // top at 50 - 40 = 10, it lands on screen pixel (15, 15).
    setPixel(sheet.picture, 25, 5, Rgb{0, 0, 1});
    sheet.findRuns();
    sheet.draw();
    EXPECT_EQ(pixelAt(*game.screen, 15, 15), (Rgb{0, 0, 1})) << "one blue byte is enough to draw";
    EXPECT_EQ(pixelAt(*game.screen, 16, 15), background);
}

TEST_F(SpriteDrawTest, BlendModesCombineSheetAndScreen) {
    struct Case {
        int blend;
        Rgb sheetPixel, screenPixel, result;
    };
    // Additive sums stop at 255: 200 + 100 gives 255. A blend of n gives (sheet + n * screen) / (n
    // + 1), rounded down: with 1, (11 + 10) / 2 is 10; with 3, (0 + 3 * 100) / 4 is 75. A zero
    // byte in a pixel that is not black still takes part, so the opaque draw turns the screen's 5
    // into 0.
    const Case cases[] = {
        {SpriteSheet::blendOpaque, {0, 10, 200}, {5, 10, 100}, {0, 10, 200}},
        {SpriteSheet::blendAdditive, {0, 10, 200}, {5, 10, 100}, {5, 20, 255}},
        {SpriteSheet::blendAdditive, {128, 127, 1}, {128, 128, 0}, {255, 255, 1}},
        {1, {0, 11, 200}, {5, 10, 100}, {2, 10, 150}},
        {3, {40, 0, 255}, {0, 100, 255}, {10, 75, 255}},
    };
    for (const Case& c : cases) {
        SpriteSheet sheet = makeSheet(20, 40);
        // The bottom left pixel of frame 0, which an anchor of (100, 100) puts at screen pixel
        // (100, 99).
        setPixel(sheet.picture, 0, 39, c.sheetPixel);
        sheet.findRuns();
        setPixel(*game.screen, 100, 99, c.screenPixel);
        sheet.blend = c.blend;
        sheet.x = 100;
        sheet.y = 100;
        sheet.draw();
        EXPECT_EQ(pixelAt(*game.screen, 100, 99), c.result) << "blend " << c.blend;
    }
}

// The draw as a pixel-by-pixel stamp: every pixel of the clipped frame tested for black on its own.
void referenceDraw(const SpriteSheet& sheet, Image& screen) {
    const int top = sheet.y - sheet.frameHeight;
    for (int row = 0; row < sheet.frameHeight; ++row) {
        for (int column = 0; column < sheet.frameWidth; ++column) {
            const int sx = sheet.frameColumn * sheet.frameWidth + column;
            const int sy = sheet.frameRow * sheet.frameHeight + row;
            const int dx = sheet.x + column;
            const int dy = top + row;
            // Sheet and screen are both taken to be 320 x 200. Testing each pixel against both
            // replaces any clipping arithmetic, so a mistake in the clipping of draw is not
            // repeated here.
            if (sx < 0 || sx >= 320 || sy < 0 || sy >= 200 || dx < 0 || dx >= 320 || dy < 0 || dy >= 200) continue;
            const std::uint8_t* source = sheet.picture.bytes.get() + 3 * (sy * 320 + sx);
            std::uint8_t* dest = screen.bytes.get() + 3 * (dy * 320 + dx);
            if ((source[0] | source[1] | source[2]) == 0) continue;
            for (int c = 0; c < 3; ++c) {
                if (sheet.blend == SpriteSheet::blendOpaque) {
                    dest[c] = source[c];
                } else if (sheet.blend == SpriteSheet::blendAdditive) {
                    // The bytes are added as int, so 200 + 100 is 300 when it meets the limit and
                    // has not wrapped to 44.
                    dest[c] = static_cast<std::uint8_t>(std::min(dest[c] + source[c], 255));
                } else {
                    dest[c] = static_cast<std::uint8_t>((source[c] + dest[c] * sheet.blend) / (sheet.blend + 1));
                }
            }
        }
    }
}

TEST_F(SpriteDrawTest, RunByRunDrawsWhatAPixelByPixelStampDraws) {
    // Speckled with black: single pixels, short and long runs, runs across frame edges, one-byte colours.
    std::mt19937 random(5);
    writeBmp(dir.file("speckled.bmp"), 320, 200, [&random](int x, int y) {
        const unsigned r = random();
        // Two fifths of the pixels turn black at random, and so do whole blocks of 7 x 3 pixels
        // along diagonal bands, which make the longer gaps.
        if (r % 5 < 2 || (x / 7 + y / 3) % 4 == 0) return Rgb{};
        if (r % 11 == 0) return Rgb{0, 0, 1};
        return Rgb{static_cast<std::uint8_t>(r >> 8), static_cast<std::uint8_t>(r >> 16),
                   static_cast<std::uint8_t>(r >> 24)};
    });
    struct Frame {
        int width, height;
    };
    // Noise underneath, so that each blend has something to mix with; the draws pile up on it.
    Image expected(320, 200);
    for (std::size_t i = 0; i < expected.byteCount(); ++i) {
        // Both pictures get the same byte, so any later difference comes from a draw.
        expected.bytes[i] = game.screen->bytes[i] = static_cast<std::uint8_t>(random());
    }
    // Width 0: a new width at every draw, as the font draws with the one sheet.
    for (const Frame& f : {Frame{25, 40}, Frame{20, 10}, Frame{40, 40}, Frame{15, 21}, Frame{10, 21}, Frame{320, 200},
                           Frame{0, 21}}) {
        SpriteSheet sheet(f.width, f.height, dir.file("speckled.bmp"));
        for (int blend : {SpriteSheet::blendOpaque, SpriteSheet::blendAdditive, 1, 3}) {
            for (int trial = 0; trial < 150; ++trial) {
                // The width must be set before the frame column is chosen, which divides by it.
                // findRuns is not called after the change, so the runs have to serve every frame
                // width.
                if (f.width == 0) sheet.frameWidth = 1 + static_cast<int>(random() % 40);
                sheet.blend = blend;
                // The cast comes before the subtraction because the random value is unsigned and
                // would wrap below zero. x runs from -60 to 339 and y from -30 to 269, so frames
                // cross all four edges or miss the screen.
                sheet.x = static_cast<int>(random() % 400) - 60;
                sheet.y = static_cast<int>(random() % 300) - 30;
                // The highest column and row lie partly or wholly off the sheet. At width 25,
                // column 12 covers 300 to 324; at width 20, column 16 starts at 320 and has
                // nothing to draw.
                sheet.frameColumn = static_cast<int>(random() % (320 / sheet.frameWidth + 1));
                sheet.frameRow = static_cast<int>(random() % (200 / f.height + 1));
                sheet.draw();
                referenceDraw(sheet, expected);
                ASSERT_EQ(std::memcmp(expected.bytes.get(), game.screen->bytes.get(), expected.byteCount()), 0)
                    << sheet.frameWidth << " x " << f.height << " frame (" << sheet.frameColumn << ", " << sheet.frameRow
                    << ") at (" << sheet.x << ", " << sheet.y << ") blend " << blend;
            }
        }
    }
}

// --- terrain tests ---

class TerrainTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepareScreen();
        loadLevel(dir, air);
        writeTracedSheet(dir.file("sheet.bmp"));
    }
    void TearDown() override {
        game.levelMap.reset();
        game.screen.reset();
    }

    // The rectangle has the size of one frame and stands on y: it covers rows y - height to y - 1.
    SpriteSheet rectangle(int width, int height, int x, int y) {
        SpriteSheet sheet(width, height, dir.file("sheet.bmp"));
        sheet.x = x;
        sheet.y = y;
        return sheet;
    }

    ScratchDir dir;
};

constexpr TerrainSide allSides[] = {TerrainSide::Above, TerrainSide::Right, TerrainSide::Below,
                                    TerrainSide::Left};

TEST_F(TerrainTouchTest, EachSideTestsItsOwnRowOrColumn) {
    // A 25 x 40 rectangle over columns 500 to 524 and rows 560 to 599.
    struct Case {
        TerrainSide side;
        int groundX, groundY;
        bool touches;
    };
    // For a rectangle at x, y of size w x h, Below reads row y and Above row y - h - 1, both over
    // columns x + 1 to x + w - 1, here 501 to 524. Right reads column x + w + 1 and Left column x
    // - 2, here 526 and 498, over rows y - h + 1 to y - 1, here 561 to 599. Right and Left thus
    // leave one column free between the rectangle and the ground they notice.
    const Case cases[] = {
        {TerrainSide::Below, 500, 600, false}, {TerrainSide::Below, 501, 600, true},
        {TerrainSide::Below, 524, 600, true},  {TerrainSide::Below, 525, 600, false},
        {TerrainSide::Below, 510, 601, false}, {TerrainSide::Below, 510, 599, false},
        {TerrainSide::Above, 500, 559, false}, {TerrainSide::Above, 501, 559, true},
        {TerrainSide::Above, 524, 559, true},  {TerrainSide::Above, 525, 559, false},
        {TerrainSide::Above, 510, 560, false}, {TerrainSide::Above, 510, 558, false},
        {TerrainSide::Right, 525, 595, false}, {TerrainSide::Right, 526, 595, true},
        {TerrainSide::Right, 527, 595, false}, {TerrainSide::Right, 526, 560, false},
        {TerrainSide::Right, 526, 561, true},  {TerrainSide::Right, 526, 599, true},
        {TerrainSide::Right, 526, 600, false}, {TerrainSide::Left, 499, 595, false},
        {TerrainSide::Left, 498, 595, true},   {TerrainSide::Left, 497, 595, false},
        {TerrainSide::Left, 498, 560, false},  {TerrainSide::Left, 498, 561, true},
        {TerrainSide::Left, 498, 599, true},   {TerrainSide::Left, 498, 600, false},
    };
    const SpriteSheet sheet = rectangle(25, 40, 500, 600);
    for (const Case& c : cases) {
        setLevelPixel(c.groundX, c.groundY, ground);
        EXPECT_EQ(sheet.touchesTerrain(c.side), c.touches)
            << "side " << static_cast<int>(c.side) << ", ground at " << c.groundX << ", " << c.groundY;
        for (TerrainSide other : allSides) {
            // A pixel that touches one side must go unnoticed by the other three.
            if (other == c.side || !c.touches) continue;
            EXPECT_FALSE(sheet.touchesTerrain(other)) << "side " << static_cast<int>(other) << " sees it too";
        }
        setLevelPixel(c.groundX, c.groundY, air);
    }
}

// The ground is read a 64-pixel word at a time: the tested columns start and end on either side of a word's
// edge, and the ground just beyond them, in the next word, does not count.
TEST_F(TerrainTouchTest, SidesAboveAndBelowEndExactlyAtTheirColumnsAcrossWords) {
    struct Case {
        int x, width;
    };
    // Words start at multiples of 64, such as 448 and 512. From x 446 the first tested column is
    // 447, the last of its word; from 447 it is 448, the first of the next. From 487 the last
    // tested column is 511, and from 488 it is 512. Width 130 from 511 tests 512 to 640, two whole
    // words and one column more, and width 2 tests column 501 alone.
    for (const Case& c : {Case{446, 25}, Case{447, 25}, Case{487, 25}, Case{488, 25}, Case{511, 130}, Case{500, 2}}) {
        const SpriteSheet sheet = rectangle(c.width, 40, c.x, 600);
        struct Probe {
            int column;
            bool touches;
        };
        const Probe probes[] = {{c.x, false}, {c.x + 1, true}, {c.x + c.width - 1, true}, {c.x + c.width, false}};
        for (const Probe& p : probes) {
            for (const auto& [side, row] : {std::pair{TerrainSide::Below, 600}, std::pair{TerrainSide::Above, 559}}) {
                setLevelPixel(p.column, row, ground);
                EXPECT_EQ(sheet.touchesTerrain(side), p.touches && c.width > 1)
                    << "x " << c.x << " width " << c.width << ", ground at column " << p.column << " row " << row;
                setLevelPixel(p.column, row, air);
            }
        }
    }
}

TEST_F(TerrainTouchTest, UnknownSideTestsNothing) {
    fillLevel(400, 500, 700, 700, ground);
    const SpriteSheet sheet = rectangle(25, 40, 500, 600);
    // Shows that there is ground to find, so the false for a value outside the four sides comes
    // from the side itself.
    EXPECT_TRUE(sheet.touchesTerrain(TerrainSide::Below));
    EXPECT_FALSE(sheet.touchesTerrain(static_cast<TerrainSide>(7)));
}

TEST_F(TerrainTouchTest, LeftAndRightEdgesOfTheLevelCountAsGround) {
    struct Case {
        int x;
        bool touches;
    };
    // A 25-wide rectangle: x 1510 reaches x + w + 1 = 1536.
    const Case cases[] = {{2, true}, {3, false}, {-500, true}, {1509, false}, {1510, true}, {99999, true}};
    for (const Case& c : cases) {
        const SpriteSheet sheet = rectangle(25, 40, c.x, 600);
        for (TerrainSide side : allSides) {
            EXPECT_EQ(sheet.touchesTerrain(side), c.touches)
                << "x " << c.x << ", side " << static_cast<int>(side);
        }
    }
}

TEST_F(TerrainTouchTest, RowsAboveAndBelowThePictureCountAsGround) {
    struct Case {
        int y;
        TerrainSide side;
        bool touches;
    };
    // A 20 x 40 rectangle in open air, pushed against the top and bottom of the picture.
    const Case cases[] = {
        {41, TerrainSide::Above, false},   {40, TerrainSide::Above, true},
        {1151, TerrainSide::Below, false}, {1152, TerrainSide::Below, true},
        {39, TerrainSide::Left, false},    {38, TerrainSide::Left, true},
        {1152, TerrainSide::Right, false}, {1153, TerrainSide::Right, true},
        {-5000, TerrainSide::Below, true}, {5000, TerrainSide::Above, true},
    };
    for (const Case& c : cases) {
        const SpriteSheet sheet = rectangle(20, 40, 700, c.y);
        EXPECT_EQ(sheet.touchesTerrain(c.side), c.touches)
            << "y " << c.y << ", side " << static_cast<int>(c.side);
    }
}

}  // namespace
