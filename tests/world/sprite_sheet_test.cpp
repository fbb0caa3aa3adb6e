#include <gtest/gtest.h>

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

    SpriteSheet makeSheet(int frameWidth, int frameHeight) {
        return SpriteSheet(frameWidth, frameHeight, dir.file("sheet.bmp"));
    }

    ScratchDir dir;
};

// The screen holds the sheet block starting at (sourceX, sourceY) in columns x0..x1 and rows y0..y1, and
// the background everywhere else.
struct Drawn {
    int x0, x1, y0, y1;
    int sourceX, sourceY;
};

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
    expectScreen({50, 69, 60, 99, 40, 40}, "frame (2, 1)");
}

TEST_F(SpriteDrawTest, ClipsToTheView) {
    struct Case {
        const char* what;
        int width, height, x, y;
        Drawn drawn;
    };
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
    expectScreen({100, 119, 60, 99, 300, 160}, "frame (12, 4)");
}

TEST_F(SpriteDrawTest, BlackSheetPixelsAreSeeThrough) {
    SpriteSheet sheet = makeSheet(20, 40);
    fillRect(sheet.picture, 20, 0, 39, 39, air);
    sheet.frameColumn = 1;
    sheet.x = 10;
    sheet.y = 50;
    sheet.draw();
    expectScreen(nothing, "all-black frame");

    setPixel(sheet.picture, 25, 5, Rgb{0, 0, 1});
    sheet.draw();
    EXPECT_EQ(pixelAt(*game.screen, 15, 15), (Rgb{0, 0, 1})) << "one blue byte is enough to draw";
    EXPECT_EQ(pixelAt(*game.screen, 16, 15), background);
}

TEST_F(SpriteDrawTest, BlendModesCombineSheetAndScreen) {
    struct Case {
        int blend;
        Rgb sheetPixel, screenPixel, result;
    };
    const Case cases[] = {
        {SpriteSheet::blendOpaque, {0, 10, 200}, {5, 10, 100}, {0, 10, 200}},
        {SpriteSheet::blendAdditive, {0, 10, 200}, {5, 10, 100}, {5, 20, 255}},
        {SpriteSheet::blendAdditive, {128, 127, 1}, {128, 128, 0}, {255, 255, 1}},
        {1, {0, 11, 200}, {5, 10, 100}, {2, 10, 150}},
        {3, {40, 0, 255}, {0, 100, 255}, {10, 75, 255}},
    };
    for (const Case& c : cases) {
        SpriteSheet sheet = makeSheet(20, 40);
        setPixel(sheet.picture, 0, 39, c.sheetPixel);
        setPixel(*game.screen, 100, 99, c.screenPixel);
        sheet.blend = c.blend;
        sheet.x = 100;
        sheet.y = 100;
        sheet.draw();
        EXPECT_EQ(pixelAt(*game.screen, 100, 99), c.result) << "blend " << c.blend;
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
    Image& picture = game.levelMap->picture;
    const SpriteSheet sheet = rectangle(25, 40, 500, 600);
    for (const Case& c : cases) {
        setPixel(picture, c.groundX, c.groundY, ground);
        EXPECT_EQ(sheet.touchesTerrain(c.side), c.touches)
            << "side " << static_cast<int>(c.side) << ", ground at " << c.groundX << ", " << c.groundY;
        for (TerrainSide other : allSides) {
            if (other == c.side || !c.touches) continue;
            EXPECT_FALSE(sheet.touchesTerrain(other)) << "side " << static_cast<int>(other) << " sees it too";
        }
        setPixel(picture, c.groundX, c.groundY, air);
    }
}

TEST_F(TerrainTouchTest, UnknownSideTestsNothing) {
    fillRect(game.levelMap->picture, 400, 500, 700, 700, ground);
    const SpriteSheet sheet = rectangle(25, 40, 500, 600);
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
