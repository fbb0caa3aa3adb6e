/*
 * Checks the level map from loading to destruction: a 512 by 384 bitmap is enlarged to 1536 by
 * 1152 pixels, blurred, shown through a 320 by 200 view and darkened by scorch(). The fixture
 * writes a bitmap to a scratch directory and puts the map made from it in the global
 * game.levelMap, which scorch() works on without being handed a map. The tests compare picture
 * pixels with values worked out by hand or from the source colours. One rule runs through them: a
 * channel sum above 100 is ground, and the blur, the scorch and the ground bits must agree with
 * it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/dynamic_error.h"
#include "support/fixtures.h"
#include "support/terrain.h"
#include "world/level_map.h"

namespace {

constexpr Rgb white{255, 255, 255};

// Restates the ground rule for a source colour without calling isSolid(), so the smoothing tests
// know what a pixel was before the blur.
bool sourceSolid(Rgb c) { return c.red + c.green + c.blue > 100; }

class LevelMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        prepareScreen();
        // scorch() leaves the picture alone unless worms mode is on.
        game.wormsMode = 1;
    }
    // The global game outlives each test, so the map and screen are dropped and the old mode is
    // put back.
    void TearDown() override {
        game.levelMap.reset();
        game.screen.reset();
        game.wormsMode = savedWormsMode;
    }

    // Loads a level whose source pixel (x, y) is colourAt(x, y).
    LevelMap& load(const std::function<Rgb(int, int)>& colourAt) {
        // Each call writes over the same file and replaces game.levelMap, so a reference from an
        // earlier load() dangles. Tests that load in a loop bind a new one each time.
        const std::string path = dir.file("level.bmp");
        writeBmp(path, 512, 384, colourAt);
        game.levelMap = std::make_unique<LevelMap>(path);
        return *game.levelMap;
    }
    LevelMap& load(Rgb colour) {
        return load([colour](int, int) { return colour; });
    }

    // Read when the fixture object is built, which is before SetUp() changes the mode.
    const int savedWormsMode = game.wormsMode;
    ScratchDir dir;
};

// --- loading and smoothing ---

TEST_F(LevelMapTest, MissingPictureRaisesTheLoaderError) {
    // Caught by hand because the message and its path are checked too; FAIL() covers the case
    // where nothing is thrown.
    try {
        LevelMap map(dir.file("absent.bmp"));
        FAIL() << "no error raised";
    } catch (const platform::DynamicError& error) {
        EXPECT_EQ(error.what(), "could not load image " + dir.file("absent.bmp"));
    }
}

// Four equal neighbours average to the same value, and the sum of 280 is ground before and after,
// so no pixel may move.
TEST_F(LevelMapTest, FlatColourLevelIsUnchangedBySmoothing) {
    const Rgb colour{90, 160, 30};
    const LevelMap& map = load(colour);
    EXPECT_EQ(map.cameraX, 0);
    EXPECT_EQ(map.cameraY, 0);
    for (int y = 0; y < LevelMap::height; ++y) {
        for (int x = 0; x < LevelMap::width; ++x) {
            ASSERT_EQ(pixelAt(map.picture, x, y), colour) << "at " << x << ", " << y;
        }
    }
}

// An outermost pixel lacks at least one of the four neighbours, so the blur has to leave it alone.
// Each source pixel covers a 3 by 3 block, hence the division: column 1535 comes from source
// column 511 and row 1151 from source row 383.
TEST_F(LevelMapTest, OuterRowsAndColumnsKeepTheEnlargedColours) {
    auto colourAt = [](int x, int y) {
        // The casts wrap modulo 256, so 511 * 5 = 2555 becomes 251, but source pixels next to each
        // other still differ.
        return Rgb{static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 3),
                   static_cast<std::uint8_t>(x + y)};
    };
    const LevelMap& map = load(colourAt);
    for (int x = 0; x < LevelMap::width; ++x) {
        ASSERT_EQ(pixelAt(map.picture, x, 0), colourAt(x / 3, 0)) << "row 0, column " << x;
        ASSERT_EQ(pixelAt(map.picture, x, 1151), colourAt(x / 3, 383)) << "row 1151, column " << x;
    }
    for (int y = 0; y < LevelMap::height; ++y) {
        ASSERT_EQ(pixelAt(map.picture, 0, y), colourAt(0, y / 3)) << "column 0, row " << y;
        ASSERT_EQ(pixelAt(map.picture, 1535, y), colourAt(511, y / 3)) << "column 1535, row " << y;
    }
}

// The blur works in place, so a pixel sees the new values to its left and above. Reading from an
// untouched copy would give column 768 a left neighbour of 240 and the result 600 / 4 = 150
// instead of 142.
TEST_F(LevelMapTest, SmoothingAveragesTheFourNeighboursInReadingOrder) {
    // Two grounds meet at map column 768; the pixels beside the seam in the first smoothed row blend.
    const LevelMap& map = load([](int x, int) { return x < 256 ? Rgb{240, 240, 240} : Rgb{120, 120, 120}; });
    // Left 240 (kept), right 120, above 240 (border row), below 240: 840 / 4.
    EXPECT_EQ(pixelAt(map.picture, 767, 1), (Rgb{210, 210, 210}));
    // Left is the blended 210, the other three 120: 570 / 4.
    EXPECT_EQ(pixelAt(map.picture, 768, 1), (Rgb{142, 142, 142}));
}

struct CollisionCase {
    const char* name;
    std::function<Rgb(int, int)> colourAt;
};

std::vector<CollisionCase> collisionCases() {
    // Draws every pixel up front, so the function gives the same colour when the bitmap is written
    // and again when the test compares. Copies of the function share one array through the
    // pointer.
    auto noise = [](unsigned seed, auto pick) {
        auto pixels = std::make_shared<std::vector<Rgb>>(512 * 384);
        std::mt19937 random(seed);
        for (Rgb& c : *pixels) c = pick(random);
        return [pixels](int x, int y) { return (*pixels)[y * 512 + x]; };
    };
    return {
        {"grey noise around the threshold", noise(1, [](std::mt19937& r) {
             // A grey of 33 sums to 99 and is air, while 34 sums to 102 and is ground.
             const auto v = static_cast<std::uint8_t>(30 + r() % 8);  // sums 90 to 111
             return Rgb{v, v, v};
         })},
        {"sums of exactly 100 and 101 side by side",
         [](int x, int y) { return (x + y) % 2 ? Rgb{0, 0, 100} : Rgb{1, 0, 100}; }},
        {"strong pure colours and black", noise(2, [](std::mt19937& r) {
             // Black is listed twice and {60, 0, 40} sums to exactly 100, so three of the six
             // choices are air.
             const Rgb choices[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}, {0, 0, 0}, {60, 0, 40}};
             return choices[r() % 6];
         })},
        {"bright ground with dark air of every hue", noise(3, [](std::mt19937& r) {
             return Rgb{static_cast<std::uint8_t>(r()), static_cast<std::uint8_t>(r()),
                        static_cast<std::uint8_t>(r())};
         })},
    };
}

// The blur may change a colour but not its side of the threshold. Averaging alone would turn a
// black pixel among bright ones into ground.
TEST_F(LevelMapTest, SmoothingKeepsEveryPixelOnItsSideOfTheThreshold) {
    for (const CollisionCase& test : collisionCases()) {
        const LevelMap& map = load(test.colourAt);
        int wrong = 0;
        for (int y = 0; y < LevelMap::height; ++y) {
            for (int x = 0; x < LevelMap::width; ++x) {
                const bool solid = isSolid(map.picture.bytes.get() + (y * LevelMap::width + x) * 3);
                // Misses are counted rather than asserted, so each case reports one total and the
                // later cases still run.
                if (solid != sourceSolid(test.colourAt(x / 3, y / 3))) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << test.name;
    }
}

// The lower right pixel of a hole is blurred while its right and lower neighbours still hold blue
// 255. Its average is therefore at least 510 / 4 = 127 and must be brought down to 100 to stay
// air.
TEST_F(LevelMapTest, AirBesidePureBlueGroundIsDarkenedWithoutWrappingOtherChannels) {
    // Holes of air in pure blue ground: the blur lifts some hole pixels far above the threshold, more than
    // the empty green and red channels can give back.
    const LevelMap& map = load([](int x, int y) { return x % 4 == 1 && y % 4 == 1 ? air : Rgb{0, 0, 255}; });
    int airPixels = 0;
    int cutToTheThreshold = 0;
    for (int y = 1; y < LevelMap::height - 1; ++y) {
        for (int x = 1; x < LevelMap::width - 1; ++x) {
            const Rgb c = pixelAt(map.picture, x, y);
            if (c.red + c.green + c.blue > 100) continue;
            ++airPixels;
            // Taking the excess from an unsigned channel that holds 0 would wrap it to a large
            // value, so blue has to give up all of it.
            ASSERT_EQ(c.red, 0) << "at " << x << ", " << y;
            ASSERT_EQ(c.green, 0) << "at " << x << ", " << y;
            if (c.blue == 100) ++cutToTheThreshold;
        }
    }
    // Holes number 512 / 4 = 128 across and 384 / 4 = 96 down, with 9 map pixels each. None
    // touches the border that the loops leave out.
    EXPECT_EQ(airPixels, 128 * 96 * 9);
    EXPECT_GT(cutToTheThreshold, 0);
}

// --- camera and view ---

struct CameraCase {
    int x, y;
    int clampedX, clampedY;
};

TEST_F(LevelMapTest, ClampedCameraIsInTheLevelAndTheViewCopiesThatPart) {
    LevelMap& map = load(air);
    for (int y = 0; y < LevelMap::height; ++y) {
        for (int x = 0; x < LevelMap::width; ++x) {
            // Written after loading, so no blur mixes the pattern. Red and green hold the low
            // bytes of x and y, and blue holds the rest, at most 5 + 4 * 8 = 37. No two pixels
            // match, so a view copied from the wrong place shows up.
            setPixel(map.picture, x, y,
                     Rgb{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                         static_cast<std::uint8_t>(x / 256 + y / 256 * 8)});
        }
    }
    // The largest offsets are 1536 - 320 = 1216 and 1152 - 200 = 952. The last two cases are
    // already in range and must stay put.
    const CameraCase cases[] = {
        {-40, 1000, 0, 952}, {5000, -3, 1216, 0}, {1216, 952, 1216, 952}, {123, 456, 123, 456},
    };
    for (const CameraCase& c : cases) {
        // setCamera() limits nothing, so clampCamera() has to run before drawView() to keep the
        // view inside the picture.
        map.setCamera(c.x, c.y);
        EXPECT_EQ(map.cameraX, c.x) << "the camera is stored as given";
        map.clampCamera();
        map.drawView();
        ASSERT_EQ(map.cameraX, c.clampedX);
        ASSERT_EQ(map.cameraY, c.clampedY);
        for (int j = 0; j < 200; ++j) {
            for (int i = 0; i < 320; ++i) {
                ASSERT_EQ(pixelAt(*game.screen, i, j), pixelAt(map.picture, c.clampedX + i, c.clampedY + j))
                    << "camera " << c.x << ", " << c.y << " at view " << i << ", " << j;
            }
        }
    }
}

// --- terrain rule ---

TEST_F(LevelMapTest, PositionsOutsideThePictureCountAsGround) {
    const LevelMap& map = load(air);
    EXPECT_FALSE(solidAt(map, 0, 0));
    EXPECT_FALSE(solidAt(map, 1535, 1151));
    // The extreme pair would overflow in y * width + x, so the range must be tested before an
    // offset is formed.
    for (auto [x, y] : {std::pair{-1, 5}, {1536, 5}, {5, -1}, {5, 1152}, {INT_MIN, INT_MAX}}) {
        EXPECT_TRUE(solidAt(map, x, y)) << x << ", " << y;
    }
}

// Sums of 100 and 101 pin the comparison as strictly greater.
TEST(TerrainRule, GroundIsAChannelSumAboveOneHundred) {
    const std::uint8_t sum100[] = {100, 0, 0};
    const std::uint8_t sum101[] = {34, 33, 34};
    const std::uint8_t bright[] = {255, 255, 255};
    EXPECT_FALSE(isSolid(sum100));
    EXPECT_TRUE(isSolid(sum101));
    EXPECT_TRUE(isSolid(bright));
}

// --- scorch ---

struct ScorchSquare {
    int size;
    int left, right, top, bottom;  // inclusive; left > right means nothing changes
};

// Which pixels of the area around (x, y) changed against a level of one colour.
void expectScorched(const LevelMap& map, Rgb before, const ScorchSquare& square) {
    // Looks 30 pixels past each edge to catch a square that is too large. An empty square of 510
    // to 509 still gets columns 480 to 539 checked, and none of them may have changed.
    for (int row = square.top - 30; row <= square.bottom + 30; ++row) {
        for (int column = square.left - 30; column <= square.right + 30; ++column) {
            const bool inside =
                column >= square.left && column <= square.right && row >= square.top && row <= square.bottom;
            ASSERT_EQ(!(pixelAt(map.picture, column, row) == before), inside)
                << "size " << square.size << " at column " << column << ", row " << row;
        }
    }
}

TEST_F(LevelMapTest, ScorchDarkensASquareCentredTenPixelsRight) {
    // The centre is column 510. Half the size, rounded down, goes to the left and one pixel less
    // to the right: size 15 gives 510 - 7 = 503 to 510 + 7 - 1 = 516. Size 1 has half 0, so its
    // square is empty.
    const ScorchSquare squares[] = {
        {1, 510, 509, 600, 599},  {10, 505, 514, 595, 604}, {15, 503, 516, 593, 606},
        {20, 500, 519, 590, 609}, {30, 495, 524, 585, 614}, {40, 490, 529, 580, 619},
    };
    for (const ScorchSquare& square : squares) {
        LevelMap& map = load(white);
        scorch(500, 600, square.size);
        expectScorched(map, white, square);
    }
}

// Each channel is divided separately and the remainder dropped: 250 / 6 = 41 and 130 / 6 = 21.
// Their sum of 62 is air, so a second scorch skips that pixel.
TEST_F(LevelMapTest, ScorchDividesGroundBySixAndLeavesAir) {
    struct Case {
        Rgb before, afterOne, afterTwo;
    };
    const Case cases[] = {
        {{255, 255, 255}, {42, 42, 42}, {7, 7, 7}},  // 126 is still ground, 21 is air
        {{198, 198, 198}, {33, 33, 33}, {33, 33, 33}},  // 99 is air after one
        {{250, 0, 130}, {41, 0, 21}, {41, 0, 21}},
        {{40, 30, 30}, {40, 30, 30}, {40, 30, 30}},  // air from the start
    };
    LevelMap& map = load(air);
    for (const Case& c : cases) {
        setPixel(map.picture, 300, 300, c.before);
        // The centre is 290 + 10 = 300 and half the size is 1, so columns and rows 299 and 300 are
        // covered, the test pixel among them.
        scorch(290, 300, 2);
        EXPECT_EQ(pixelAt(map.picture, 300, 300), c.afterOne);
        scorch(290, 300, 2);
        EXPECT_EQ(pixelAt(map.picture, 300, 300), c.afterTwo);
    }
}

TEST_F(LevelMapTest, ScorchOutsideWormsModeChangesNothing) {
    LevelMap& map = load(white);
    game.wormsMode = 0;
    scorch(500, 600, 40);
    // The empty square demands no change in columns 480 to 539 and rows 570 to 629, which contain
    // everything a scorch of size 40 would darken in worms mode.
    expectScorched(map, white, {40, 510, 509, 600, 599});
}

TEST_F(LevelMapTest, ScorchNeverTouchesTheOuterFrame) {
    const int far = INT_MAX;
    // Squares over the four corners come first, then positions and sizes near the ends of int,
    // where adding 10 or half the size can overflow.
    const int calls[][3] = {
        {0, 0, 200}, {1530, 1150, 200}, {0, 1150, 200}, {1530, 0, 200},
        {far, far, far}, {-far, -far, far}, {600, 600, far}, {600, 600, -far},
        {far, far, -far}, {-far, -far, -far}, {far, -far, INT_MIN}, {-far, far, INT_MIN},
    };
    for (const auto& call : calls) {
        LevelMap& map = load(white);
        scorch(call[0], call[1], call[2]);
        for (int y = 0; y < LevelMap::height; ++y) {
            for (int x = 0; x < LevelMap::width; ++x) {
                // A scorch may reach columns 21 to 1515 and rows 11 to 1131; the rest is the
                // frame.
                if (x > 20 && x < 1516 && y > 10 && y < 1132) continue;
                ASSERT_EQ(pixelAt(map.picture, x, y), white)
                    << "scorch " << call[0] << ", " << call[1] << ", " << call[2] << " at " << x << ", " << y;
            }
        }
    }
    // The innermost pixels next to the frame are fair game.
    LevelMap& map = load(white);
    // The two squares do not overlap, so each checked pixel is divided once: 255 / 6 = 42.
    scorch(0, 0, 200);
    scorch(1530, 1150, 200);
    EXPECT_EQ(pixelAt(map.picture, 21, 11), (Rgb{42, 42, 42}));
    EXPECT_EQ(pixelAt(map.picture, 1515, 1131), (Rgb{42, 42, 42}));
}

// --- ground bits ---

// Every pixel's bit against the rule itself.
void expectGroundBitsMatchThePicture(const LevelMap& map, const char* after) {
    for (int y = 0; y < LevelMap::height; ++y) {
        for (int x = 0; x < LevelMap::width; ++x) {
            ASSERT_EQ(groundBitAt(map, x, y), solidAt(map, x, y)) << "after " << after << " at " << x << ", " << y;
        }
    }
}

TEST_F(LevelMapTest, GroundBitsFollowThePictureThroughLoadingAndScorching) {
    // Channel sums close around the threshold, so that both the blur and the scorch move pixels across it.
    std::mt19937 colours(5);
    std::uniform_int_distribution<int> channels(0, 90);
    auto channel = [&] { return static_cast<std::uint8_t>(channels(colours)); };
    // The generator gives a new colour on each call, so the source cannot be asked again. The bits
    // are compared with the finished picture instead.
    LevelMap& map = load([&](int, int) { return Rgb{channel(), channel(), channel()}; });
    expectGroundBitsMatchThePicture(map, "loading");
    // The first square spans columns 490 to 529 and crosses the word boundary at 512. The next two
    // are cut off by the frame, the fourth is 2 by 2 pixels, and size 1 changes nothing.
    const int scorches[][3] = {{500, 600, 40}, {0, 0, 200}, {1530, 1150, 200}, {63, 300, 3}, {700, 700, 1}};
    for (const auto& s : scorches) scorch(s[0], s[1], s[2]);
    expectGroundBitsMatchThePicture(map, "scorching");
}

TEST_F(LevelMapTest, RefreshingGroundBitsTakesAnyRectangle) {
    LevelMap& map = load(air);
    // These pixels change after the bits were made at loading, so the refreshes below must bring
    // the bits up to date.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1535, 1151}, std::pair{64, 500}, std::pair{127, 501}}) {
        setPixel(map.picture, x, y, white);
    }
    map.refreshGroundBits(-100, -100, 0, 0);        // clamped onto the picture's corner
    map.refreshGroundBits(1535, 1151, 5000, 5000);  // and the opposite one
    // Both corners are inclusive: 64 to 127 is 64 columns. The white pixels sit at the first
    // column of row 500 and the last of row 501.
    map.refreshGroundBits(64, 500, 127, 501);       // one whole word in each of two rows
    map.refreshGroundBits(900, 900, 800, 800);      // empty: nothing to make
    expectGroundBitsMatchThePicture(map, "refreshing");
}

}  // namespace
