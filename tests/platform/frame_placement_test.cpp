/*
 * Checks where a game frame lands on screen and how its pixels get there. The placement tests are
 * tables of screen sizes with hand-computed rectangles: one for a window with its borders, one for
 * the picture inside an output, one for the default scaling. The enlarger tests run a cycle in
 * which setLayout must come first, then draw fills a 32-bit buffer from a three-byte frame, and
 * readBack recovers the frame from that buffer. The frames come from two small generators whose
 * pixels tell their own position, so a misplaced pixel shows as a wrong value.
 */
#include "platform/frame_placement.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using platform::Area;

using platform::Borders;
using platform::Scaling;

// The borders come off the usable area first, then the window is centred in what is left. For 1280
// x 800 under openbox with fill, 1278 x 775 remain; 775 high allows 1240 wide at 640:400, so x is
// 1 + (1278 - 1240) / 2 = 20 and y is the top border, 20.
TEST(WindowFit, TheWindowWithItsDecorationsFitsTheUsableAreaCentred) {
    struct Case {
        const char* desktop;
        int frameWidth, frameHeight;
        Area usable;
        Borders borders;
        Scaling scaling;
        Area window;
    };
    // The order is top, one side, bottom, other side: 20 + 775 + 5 fills the 800 rows in the fill
    // case. Both sides are 1 here, so this value cannot show a left and right swap.
    const Borders openbox{20, 1, 5, 1};
    // The expected windows never exceed 1280 x 800, even where fill has room for more: the first
    // full HD screen leaves 1918 x 1009 inside the borders and still gets 1280 x 800. Odd
    // leftovers round down, as in the whole case under openbox, where y is 20 + (775 - 400) / 2 =
    // 207.
    const Case cases[] = {
        {"full HD with a panel and a title bar", 640, 400, {0, 0, 1920, 1040}, {30, 1, 1, 1}, Scaling::whole,
         {320, 134, 1280, 800}},
        {"full HD, a one-player match", 320, 200, {0, 0, 1920, 1040}, {30, 1, 1, 1}, Scaling::fill,
         {320, 134, 1280, 800}},
        {"1280 x 800 under openbox, whole", 640, 400, {0, 0, 1280, 800}, openbox, Scaling::whole,
         {320, 207, 640, 400}},
        {"1280 x 800 under openbox, fill", 640, 400, {0, 0, 1280, 800}, openbox, Scaling::fill,
         {20, 20, 1240, 775}},
        {"1280 x 800 under openbox, one player", 320, 200, {0, 0, 1280, 800}, openbox, Scaling::whole,
         {160, 107, 960, 600}},
        {"1280 x 800 before the decorations are known", 640, 400, {0, 0, 1280, 800}, {}, Scaling::whole,
         {0, 0, 1280, 800}},
        {"1366 x 768 laptop with a panel at the top", 640, 400, {0, 28, 1366, 740}, openbox, Scaling::fill,
         {111, 48, 1144, 715}},
        {"1366 x 768 laptop, whole", 320, 200, {0, 28, 1366, 740}, openbox, Scaling::whole,
         {203, 105, 960, 600}},
        {"a large screen keeps the preferred size", 320, 200, {0, 0, 3840, 2100}, {30, 2, 2, 2}, Scaling::fill,
         {1280, 664, 1280, 800}},
        {"a second screen to the right", 640, 400, {1920, 0, 1280, 800}, {}, Scaling::whole,
         {1920, 0, 1280, 800}},
        {"smaller than the frame: the largest window that fits", 640, 400, {0, 0, 600, 380}, {20, 0, 0, 0},
         Scaling::whole, {12, 20, 576, 360}},
    };
    for (const Case& c : cases) {
        const Area window = platform::fitWindow(c.frameWidth, c.frameHeight, c.usable, c.borders, c.scaling);
        // The name goes into the message because the rows share one loop, and a bare mismatch
        // would not tell which desktop failed.
        EXPECT_EQ(window, c.window) << c.desktop;
        // The frame round the window lies inside the usable area.
        EXPECT_GE(window.x - c.borders.left, c.usable.x) << c.desktop;
        EXPECT_GE(window.y - c.borders.top, c.usable.y) << c.desktop;
        EXPECT_LE(window.x + window.width + c.borders.right, c.usable.x + c.usable.width) << c.desktop;
        EXPECT_LE(window.y + window.height + c.borders.bottom, c.usable.y + c.usable.height) << c.desktop;
    }
}

// Whole scaling takes the smaller of the two integer quotients: 1366 / 640 gives 2 but 768 / 400
// gives 1, so the picture stays 640 x 400. Fill keeps the 8:5 shape and rounds the other side
// down: 1300 wide gives 812.5, hence 812 rows and a bar of (820 - 812) / 2 = 4. Below one whole
// scale both modes must give the same shrunken rectangle.
TEST(FramePlacement, WholeScalingCentresTheLargestWholeScaleAndFillTheLargestSizeOfTheShape) {
    struct Case {
        int outputWidth, outputHeight;
        Area whole, fill;
    };
    const Case cases[] = {
        {1280, 800, {0, 0, 1280, 800}, {0, 0, 1280, 800}},        // exactly twice either way
        {1300, 820, {10, 10, 1280, 800}, {0, 4, 1300, 812}},      // black bars round a whole scale
        {1279, 800, {319, 200, 640, 400}, {0, 0, 1279, 799}},     // one pixel short of twice
        {1366, 768, {363, 184, 640, 400}, {69, 0, 1228, 768}},    // the height allows once only
        {1920, 1080, {320, 140, 1280, 800}, {96, 0, 1728, 1080}}, // twice, or 2.7 times
        {2560, 1440, {320, 120, 1920, 1200}, {128, 0, 2304, 1440}},
        {600, 360, {12, 0, 576, 360}, {12, 0, 576, 360}},         // smaller than the frame: the shape either way
        {320, 400, {0, 100, 320, 200}, {0, 100, 320, 200}},       // bars above and below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::placeFrame(c.outputWidth, c.outputHeight, 640, 400, Scaling::whole), c.whole)
            << c.outputWidth << " x " << c.outputHeight;
        EXPECT_EQ(platform::placeFrame(c.outputWidth, c.outputHeight, 640, 400, Scaling::fill), c.fill)
            << c.outputWidth << " x " << c.outputHeight;
    }
}

// The share is the area of the largest whole scale over the area of the screen, and whole scaling
// needs two thirds of it. At 1600 x 900 twice the frame covers 1024000 of 1440000 pixels, 71%, so
// whole stays; at 2560 x 1440 three times covers 62.5% and fill wins. A screen of no size must
// answer whole rather than divide by zero.
TEST(FramePlacement, FillIsTheDefaultOnlyWhereWholeScalingLeavesMoreThanAThirdUnused) {
    struct Case {
        int screenWidth, screenHeight;
        Scaling scaling;
    };
    const Case cases[] = {
        {1280, 800, Scaling::whole},  // all of it
        {1366, 768, Scaling::fill},   // a quarter used
        {1440, 900, Scaling::whole},  // 79% used
        {1600, 900, Scaling::whole},  // 71%
        {1680, 1050, Scaling::fill},  // 58%
        {1920, 1080, Scaling::fill},  // 49%
        {1920, 1200, Scaling::whole}, // three times
        {2560, 1440, Scaling::fill},  // 62.5%, just short of two thirds
        {2560, 1600, Scaling::whole}, // all of it
        {3840, 2160, Scaling::whole}, // 77%
        {1024, 768, Scaling::fill},   // 33%
        {960, 600, Scaling::fill},    // 44%
        {0, 0, Scaling::whole},       // no screen to judge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::screenScaling(c.screenWidth, c.screenHeight, 640, 400), c.scaling)
            << c.screenWidth << " x " << c.screenHeight;
    }
}

// A 3 x 2 frame whose pixels all differ: blue = 10 * index, green 1, red 200 + index.
std::vector<std::uint8_t> tinyFrame() {
    // Three bytes a pixel in the order blue, green, red, with no padding between rows; draw reads
    // this layout and readBack writes it.
    std::vector<std::uint8_t> frame;
    for (int i = 0; i < 6; ++i) {
        frame.push_back(static_cast<std::uint8_t>(10 * i));
        frame.push_back(1);
        // The largest value is 205, so the cast loses nothing. Red never meets the blue values,
        // which end at 50, so swapped channels are noticed.
        frame.push_back(static_cast<std::uint8_t>(200 + i));
    }
    return frame;
}

// The value draw should write for tinyFrame's pixel of this index when red is shifted by 16, green
// by 8 and blue by 0. The top byte stays zero. Index 4 gives red 204, green 1, blue 40.
std::uint32_t packed(int index) { return (200u + index) << 16 | 1u << 8 | (10u * index); }

TEST(FrameEnlarger, TurnsEachFramePixelIntoAWholeBlockAndLeavesTheBarsAlone) {
    const std::vector<std::uint8_t> frame = tinyFrame();
    constexpr int width = 8;
    constexpr std::uint32_t bar = 0xdeadbeef;
    // The buffer starts out full of a value that no frame pixel packs to, since packed leaves the
    // top byte zero. A stray write into the bars therefore shows.
    std::vector<std::uint32_t> output(width * 6, bar);
    platform::FrameEnlarger enlarger;
    // A 3 x 2 frame goes into a 6 x 4 target at (1, 1), so a pixel becomes a 2 x 2 block with a
    // border one pixel wide around the picture. The last three numbers are the shifts of red,
    // green and blue.
    enlarger.setLayout(3, 2, {1, 1, 6, 4}, 16, 8, 0);
    // The pitch is in bytes, four for a 32-bit pixel, while the loops below index the same buffer
    // in pixels.
    enlarger.draw(frame.data(), reinterpret_cast<std::uint8_t*>(output.data()), width * 4);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
            // Integer division undoes the doubling: at x = 3, y = 3 the frame row is 1 and the
            // column 1, so the index is 1 * 3 + 1 = 4.
            const std::uint32_t expected = inside ? packed((y - 1) / 2 * 3 + (x - 1) / 2) : bar;
            EXPECT_EQ(output[y * width + x], expected) << x << ", " << y;
        }
    }
    std::vector<std::uint8_t> back(frame.size());
    enlarger.readBack(reinterpret_cast<const std::uint8_t*>(output.data()), width * 4, back.data());
    EXPECT_EQ(back, frame);
}

TEST(FrameEnlarger, PacksThePixelFormatItIsGiven) {
    const std::vector<std::uint8_t> frame = tinyFrame();
    std::vector<std::uint32_t> output(6);
    platform::FrameEnlarger enlarger;
    // The target has the size of the frame, so output index and frame index agree and only the
    // packing is under test.
    enlarger.setLayout(3, 2, {0, 0, 3, 2}, 0, 8, 16);  // red in the low byte
    enlarger.draw(frame.data(), reinterpret_cast<std::uint8_t*>(output.data()), 3 * 4);
    // Pixel 4 has blue 40, green 1 and red 204; with these shifts blue moves to bits 16 to 23 and
    // red to the lowest byte. Green stays at 8 in both formats tested.
    EXPECT_EQ(output[4], (10u * 4) << 16 | 1u << 8 | (200u + 4));
}

}  // namespace

namespace {

// A frame of this size whose pixels all differ (blue and green hold the column, red the row).
std::vector<std::uint8_t> countedFrame(int width, int height) {
    std::vector<std::uint8_t> frame;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The column is split over two bytes because a frame may be 640 wide: column 300 is
            // stored as blue 44 and green 1. With shifts 16, 8, 0 the low 16 bits of an output
            // pixel are then the column itself.
            frame.push_back(static_cast<std::uint8_t>(x));
            frame.push_back(static_cast<std::uint8_t>(x >> 8));
            // The row keeps its low byte only, so row 256 looks like row 0. Neighbouring rows
            // still differ, which is what the run counting below depends on.
            frame.push_back(static_cast<std::uint8_t>(y));
        }
    }
    return frame;
}

TEST(FrameEnlarger, FillGivesEachPixelABlockOfOneOfTwoSizesSpreadEvenlyAndReadsBackExactly) {
    struct Case {
        int frameWidth, frameHeight;
        platform::Area target;
    };
    // The first three targets are no whole multiple of their frame in either direction. At 7 x 5
    // for a 3 x 2 frame, columns must be 2 or 3 wide and rows 2 or 3 high. In the last row the
    // rounded-down and rounded-up shares are both 2, so the same check demands equal blocks.
    const Case cases[] = {
        {3, 2, {0, 0, 7, 5}},
        {320, 200, {0, 0, 1024, 640}},  // 3.2 times
        {640, 400, {69, 0, 1228, 768}}, // 1366 x 768 full screen
        {640, 400, {0, 0, 1188, 743}},  // a window under openbox on that screen
        {320, 200, {4, 2, 640, 400}},   // a whole scale
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.target.width) + " x " + std::to_string(c.target.height));
        const std::vector<std::uint8_t> frame = countedFrame(c.frameWidth, c.frameHeight);
        // The buffer ends exactly at the right and bottom edges of the target, so its only bars
        // are to the left and above.
        const int pitch = (c.target.x + c.target.width) * 4;
        std::vector<std::uint32_t> output(static_cast<std::size_t>(pitch / 4) * (c.target.y + c.target.height));
        platform::FrameEnlarger enlarger;
        enlarger.setLayout(c.frameWidth, c.frameHeight, c.target, 16, 8, 0);
        enlarger.draw(frame.data(), reinterpret_cast<std::uint8_t*>(output.data()), pitch);
        // Across the middle row and down the middle column: runs of one frame pixel, each a block of the
        // rounded-down or rounded-up share, every frame pixel in order.
        // Rows are told apart by their lowest eight bits only.
        auto runs = [](const std::vector<int>& shown, int mask) {
            std::vector<int> lengths;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                if (i == 0 || shown[i] != shown[i - 1]) {
                    EXPECT_EQ(shown[i], static_cast<int>(lengths.size()) & mask) << "at " << i;
                    lengths.push_back(0);
                }
                ++lengths.back();
            }
            return lengths;
        };
        std::vector<int> columns, rows;
        const std::size_t middleRow = static_cast<std::size_t>(c.target.y + c.target.height / 2) * (pitch / 4);
        // The low 16 bits are blue and green, the column as countedFrame stored it; the shift by
        // 16 below leaves red, the row.
        for (int x = 0; x < c.target.width; ++x) columns.push_back(output[middleRow + c.target.x + x] & 0xffff);
        for (int y = 0; y < c.target.height; ++y) {
            rows.push_back(output[(c.target.y + y) * (pitch / 4) + c.target.x + c.target.width / 2] >> 16);
        }
        for (auto [lengths, frameSide, targetSide] : {std::tuple{runs(columns, 0xffff), c.frameWidth, c.target.width},
                                                       std::tuple{runs(rows, 0xff), c.frameHeight, c.target.height}}) {
            // A skipped frame pixel would leave too few runs, so the count is settled before the
            // lengths are judged.
            ASSERT_EQ(static_cast<int>(lengths.size()), frameSide);
            for (int length : lengths) {
                EXPECT_GE(length, targetSide / frameSide);
                // Adding frameSide - 1 before dividing rounds up: 1228 columns from 640 give
                // blocks of 1 to (1228 + 639) / 640 = 2.
                EXPECT_LE(length, (targetSide + frameSide - 1) / frameSide);
            }
        }
        std::vector<std::uint8_t> back(frame.size());
        enlarger.readBack(reinterpret_cast<const std::uint8_t*>(output.data()), pitch, back.data());
        // Reading back is exact only because each frame pixel owns at least one output pixel,
        // which holds for these targets as none is smaller than its frame.
        EXPECT_EQ(back, frame);
    }
}

}  // namespace
