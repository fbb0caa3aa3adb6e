/*
 * Checks the picture loader, the drawing of points and jagged lines, the lighting and the tables
 * filled by fillPixelTables. Pixels are read back through one helper that knows the byte order.
 * The drawing functions work on the global game.screen, so a fixture fills the tables and supplies
 * a screen of 320 by 200, while the lighting tests use images of their own and fill the tables
 * first. Tests of jittered lines copy game.random before drawing, so that they can replay the
 * draws a line used.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

#include "platform/dynamic_error.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "shell/random.h"
#include "support/fixtures.h"
#include "support/hostile_files.h"

namespace {

// Rows follow one another from the top with three bytes to a pixel, in the order blue, green, red.
// In an image 4 wide, the pixel at x 2, y 1 starts at byte (1 * 4 + 2) * 3 = 18. The position is
// not checked, so it must lie inside the image.
Rgb pixelOf(const Image& image, int x, int y) {
    const std::uint8_t* p = image.bytes.get() + (y * image.width + x) * 3;
    return {p[2], p[1], p[0]};
}

// Gives each test a new black screen, so whatever is lit afterwards was drawn by that test.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        fillPixelTables();
        game.screen = std::make_unique<Image>(320, 200);
    }
    void TearDown() override { game.screen.reset(); }
};

}  // namespace

TEST(BmpLoader, StoresTheFilesFirstRowAtTheBottom) {
    ScratchDir dir;
    const std::string path = dir.file("rows.bmp");
    // The red value differs from pixel to pixel, 23 at x 3, y 2 for example, so a flipped or
    // shifted row shows. Rows of 4 pixels take 12 bytes and need no padding.
    writeBmp(path, 4, 3, [](int x, int y) { return Rgb{static_cast<std::uint8_t>(10 * y + x), 7, 200}; });
    const Image image(4, 3, path);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const Rgb c = pixelOf(image, x, y);
            EXPECT_EQ(c.red, 10 * y + x);
            EXPECT_EQ(c.green, 7);
            EXPECT_EQ(c.blue, 200);
        }
    }
}

TEST(BmpLoader, AnythingButARegularFileCannotBeLoadedAndIsNamed) {
    ScratchDir dir;
    writeBmp(dir.file("picture.bmp"), 4, 4, Rgb{255, 255, 255});
    std::filesystem::create_directory(dir.file("folder.bmp"));
    std::filesystem::create_symlink(dir.file("folder.bmp"), dir.file("link-to-folder.bmp"));
    // A missing file, a folder, a link to a folder, a device, and a path that leads through a
    // plain file. /dev/zero hands out as many zeros as are asked for, so a loader that merely
    // looked for a short read would take it for a black picture.
    for (const std::string& path : {std::string("no/such/picture.bmp"), dir.file("folder.bmp"),
                                    dir.file("link-to-folder.bmp"), std::string("/dev/zero"),
                                    dir.file("picture.bmp/inside.bmp")}) {
        try {
            Image image(4, 4, path);
            ADD_FAILURE() << "loaded " << path;
        } catch (const platform::DynamicError& error) {
            EXPECT_EQ(error.what(), "could not load image " + path);
        }
    }
    std::filesystem::create_symlink(dir.file("picture.bmp"), dir.file("link.bmp"));
    // A link is judged by what it leads to, so this one loads where the link to a folder did not.
    EXPECT_EQ(pixelOf(Image(4, 4, dir.file("link.bmp")), 2, 2).red, 255) << "a link to a picture is one";
}

TEST(BmpLoader, APictureThatIsNoPlainFileOrCannotBeReadIsRefusedSayingWhatItIs) {
    ScratchDir dir;
    for (const HostileFile& hostile : hostileFiles) {
        // The kind's number in the name gives each hostile file a path of its own in the one
        // scratch folder.
        const std::string path = dir.file("hostile-" + std::to_string(static_cast<int>(hostile.kind)) + ".bmp");
        makeHostileFile(path, hostile.kind);
        const std::string fault = pictureFault(path, 320, 200);
        // Three gigabytes of holes read as zeros, which is no BMP header.
        const char* says = hostile.kind == HostileKind::sparse ? "is not a BMP picture" : hostile.says;
        // Finding the words at position 0 means that the fault starts with them; more text may
        // follow.
        EXPECT_EQ(fault.rfind(says, 0), 0u) << hostile.what << ": " << fault;
        if (hostile.kind == HostileKind::sparse) {
            // The loader reads its own size and no more: a black picture, at once.
            EXPECT_EQ(pixelOf(Image(320, 200, path), 10, 10).red, 0);
            continue;
        }
        EXPECT_THROW(Image(320, 200, path), platform::DynamicError) << hostile.what;
    }
}

TEST(BmpLoader, ShortFileLeavesTheRowsItLacksBlack) {
    ScratchDir dir;
    const std::string path = dir.file("short.bmp");
    // Four pixels of three bytes make rows of 12 bytes, so the cut at 54 + 24 = 78 bytes falls
    // exactly between two rows.
    writeBmp(path, 4, 4, Rgb{255, 255, 255});
    // Keep the header and the two rows stored first: the bottom two rows of the picture.
    std::filesystem::resize_file(path, 54 + 2 * 12);
    const Image image(4, 4, path);
    EXPECT_EQ(pixelOf(image, 0, 3).red, 255);
    EXPECT_EQ(pixelOf(image, 3, 2).blue, 255);
    EXPECT_EQ(pixelOf(image, 0, 1).red, 0);
    EXPECT_EQ(pixelOf(image, 3, 0).green, 0);
}

TEST_F(ScreenTest, PlotWritesInsideTheViewOnly) {
    plot(319, 199, 1, 2, 3);
    const Rgb corner = pixelOf(*game.screen, 319, 199);
    EXPECT_EQ(corner.red, 1);
    EXPECT_EQ(corner.green, 2);
    EXPECT_EQ(corner.blue, 3);

    // The lambda is called on the spot, so that the copy can be filled and still be const.
    const Image before = [] {
        Image copy(320, 200);
        game.screen->copyTo(copy);
        return copy;
    }();
    // Points just past each edge, and one far out. By offset alone, (320, 0) would be the first
    // pixel of row 1 and (-1, 5) the last of row 4, so the whole picture is compared and not just
    // the edges.
    for (auto [x, y] : {std::pair{320, 0}, {0, 200}, {-1, 5}, {5, -1}, {400, 300}}) plot(x, y, 9, 9, 9);
    EXPECT_EQ(0, std::memcmp(before.bytes.get(), game.screen->bytes.get(), before.byteCount()));
}

TEST_F(ScreenTest, PlotKeepsTheLowEightBitsOfEachChannel) {
    // 263 becomes 7, 520 becomes 8 and -1 becomes 255: the values wrap and are not held at the
    // limits.
    plot(5, 5, 256 + 7, 512 + 8, -1);
    const Rgb c = pixelOf(*game.screen, 5, 5);
    EXPECT_EQ(c.red, 7);
    EXPECT_EQ(c.green, 8);
    EXPECT_EQ(c.blue, 255);
}

TEST_F(ScreenTest, JaggedLineRunsFromFromTowardsToWithoutDrawingTo) {
    // Drawn from column 10 down towards 5, the line lights 10, 9, 8, 7 and 6 of row 50. The 1
    // after the jitter makes it run across; with 0 it runs down a column.
    drawJaggedLine(game.random, 50, 10, 5, 0, 1, 255, 0, 0);
    for (int x = 0; x < 320; ++x) {
        EXPECT_EQ(pixelOf(*game.screen, x, 50).red, (x >= 6 && x <= 10) ? 255 : 0) << "column " << x;
    }
    game.screen->clear();
    // A line that starts where it ends has no points.
    drawJaggedLine(game.random, 20, 3, 3, 0, 0, 255, 0, 0);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(pixelOf(*game.screen, 20, y).red, 0);
}

TEST_F(ScreenTest, JaggedLineStepsStayWithinTheJitterAndLeanNegativeWhenOdd) {
    seedRandom(3);
    // The copy is taken before the line is drawn, so both sequences start from the same state.
    RandomSequence skipped = game.random;
    drawJaggedLine(game.random, 180, 0, 120, 3, 1, 0, 255, 0);  // drifts about 60 rows up: stays in view
    skipped.skip(jaggedLineDraws(0, 120));
    EXPECT_EQ(skipped.next(), game.random.next()) << "a line not drawn skips the draws it takes";
    // The point in column 0 has already taken its first step, so it is measured against the
    // starting row.
    int previous = 180;
    std::set<int> steps;
    for (int x = 0; x < 120; ++x) {
        int row = -1;
        for (int y = 0; y < 200; ++y) {
            if (pixelOf(*game.screen, x, y).green == 255) row = y;
        }
        ASSERT_NE(row, -1) << "column " << x << " has no point";
        steps.insert(row - previous);
        previous = row;
    }
    // With jitter 3 a step is 3 / 2 = 1 less a remainder from 0 to 3, which gives 1, 0, -1 or -2.
    EXPECT_EQ(steps, (std::set<int>{-2, -1, 0, 1}));
}

// Where each point of a line lands, by the plain rule: the draw's remainder by jitter + 1, in wide
// arithmetic. Jitters small and large, powers of two and their neighbours, the widest, and negative ones.
TEST_F(ScreenTest, JaggedLinePointsFollowTheRemainderOfEachDrawForAnyJitter) {
    const int jitters[] = {0, 1, 2, 3, 4, 6, 7, 8, 100, 255, 65535, 65536, 1000003, (1 << 30) - 1, 1 << 30,
                           INT_MAX - 1, INT_MAX, -1, -2, -3, -1000};
    for (const int jitter : jitters) {
        seedRandom(static_cast<unsigned>(jitter) + 5u);
        RandomSequence draws = game.random;
        game.screen->clear();
        // Columns 0 to 319, each point wandering from row 100; the expected rows worked out beside it.
        drawJaggedLine(game.random, 100, 0, 320, jitter, 1, 255, 255, 255);
        // Wider than int, because steps of up to about a thousand million add up over 320 columns.
        long long wandering = 100;
        for (int x = 0; x < 320; ++x) {
            // One draw is taken for each column, also where the point is out of view or the jitter
            // is negative. Skipping one would put the later columns out of step with the line.
            const int draw = draws.next();
            // For jitter 4 and a draw of 13 the step is 2 - 13 % 5 = -1. The 1LL lets INT_MAX + 1
            // fit, and jitter -1 is set apart because its divisor would be 0.
            wandering += jitter / 2 - (jitter == -1 ? 0 : draw % (jitter + 1LL));  // nothing divides by 0
            // The clamp makes the row fit an int and keeps a point outside the view outside it.
            // The wandering value is not clamped, so a line may come back into view.
            const long long row = std::clamp(wandering, -1LL, 320LL);
            if (row < 0 || row >= 200) continue;
            ASSERT_EQ(pixelOf(*game.screen, x, static_cast<int>(row)).red, 255)
                << "jitter " << jitter << ", column " << x << ", row " << row;
        }
    }
}

TEST_F(ScreenTest, WildJitterFromAHandMadeLevelStaysSafe) {
    seedRandom(11);
    drawJaggedLine(game.random, 100, 0, 200, INT_MAX, 0, 255, 255, 255);
    drawJaggedLine(game.random, 100, 0, 320, INT_MAX - 1, 1, 255, 255, 255);
    // The two lines have 200 + 320 = 520 points between them, of which fewer than 20 may land on
    // the screen.
    int lit = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) lit += pixelOf(*game.screen, x, y).red == 255;
    }
    EXPECT_LT(lit, 20) << "the points leave the view at once";
}

TEST_F(ScreenTest, VerticalJaggedLineWandersInColumns) {
    // Jitter 0 makes each step 0 - draw % 1 = 0, so the line stays in column 40 from top to
    // bottom.
    drawJaggedLine(game.random, 40, 0, 200, 0, 0, 0, 0, 255);
    for (int y = 0; y < 200; ++y) EXPECT_EQ(pixelOf(*game.screen, 40, y).blue, 255);
}

TEST(ApplyLight, WritesOnlyTheWindowInsideTheBorder) {
    fillPixelTables();
    Image source(320, 200);
    std::memset(source.bytes.get(), 200, source.byteCount());
    Image dest(320, 200);
    // The 7 marks bytes that were not written, since the source holds 200.
    std::memset(dest.bytes.get(), 7, dest.byteCount());
    source.applyLight(dest.rows(), 160, 100, 2);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool border = x == 0 || x == 319 || y == 0 || y == 199;
            if (border) {
                ASSERT_EQ(pixelOf(dest, x, y).red, 7) << x << "," << y;
            }
        }
    }
}

TEST(ApplyLight, UniformPictureIsBrightestAtTheCentreAndBlackFarAway) {
    fillPixelTables();
    Image source(320, 200);
    std::memset(source.bytes.get(), 255, source.byteCount());
    Image dest(320, 200);
    source.applyLight(dest.rows(), 160, 100, 2);
    // Both ramps are 127 at the light itself, and 127 * 127 / 64 = 252.
    EXPECT_EQ(pixelOf(dest, 160, 100).red, 252);  // 255 * 252 / 255
    // A ramp loses 1 for each column away, so 127 columns off it reaches 0 and the product is
    // black.
    EXPECT_EQ(pixelOf(dest, 160 + 127, 100).red, 0);
    EXPECT_EQ(pixelOf(dest, 160 - 127, 100).green, 0);
    // Ramps in x and y multiply: 10 columns off gives 127 * 117 / 64 = 232.
    EXPECT_EQ(pixelOf(dest, 170, 100).blue, static_cast<int>(255 * (232 / 255.0)));
    // At (200, 120) the ramps are 87 and 107, which give 87 * 107 / 64 = 145, well below the 252
    // of the centre.
    EXPECT_GT(pixelOf(dest, 160, 100).red, pixelOf(dest, 200, 120).red);
}

TEST(ApplyLight, BrightnessStepsPushTheLightAbout) {
    fillPixelTables();
    Image source(320, 200);
    // A flat picture has no steps in brightness, so the one pixel changed next is the sole cause
    // of any.
    std::memset(source.bytes.get(), 100, source.byteCount());
    // A brighter right-hand neighbour in the red channel: gx = 50 at (159, 100).
    source.bytes[screenOffset(160, 100) + 2] = 150;
    Image dest(320, 200);
    // The pixel looked at is one column left of the light. Without the step its ramp would be 126
    // and its red 98; the step of 50 brings the ramp down to 76 and the red to 58.
    source.applyLight(dest.rows(), 160, 100, 2);
    // a = 127 - |50 - (-1)| = 76, b = 127 - |0 - 0| = 127, k = 76 * 127 / 64 = 150.
    EXPECT_EQ(pixelOf(dest, 159, 100).red, static_cast<int>(100 * (150 / 255.0)));
}

TEST(PixelTables, OffsetsMatchTheirProducts) {
    fillPixelTables();
    EXPECT_EQ(screenOffset(0, 0), 0);
    // The last pixel of the screen, so the offset is 3 * 63999 = 191997.
    EXPECT_EQ(screenOffset(319, 199), 3 * (199 * 320 + 319));
    EXPECT_EQ(game.tables.rowStart640[399], 640 * 399);
    // Also the last entry: 640 * 400 - 1 = 255999, as 399 is the last row above.
    EXPECT_EQ(game.tables.pixelOffset640[255999], 3 * 255999);
    EXPECT_DOUBLE_EQ(game.tables.lightScale[255], 1.0);
}
