#include "platform/frame_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::Area;

TEST(WindowFit, TakesTheLargestWholeScaleWhoseWindowWithDecorationsFitsTheUsableArea) {
    struct Case {
        const char* desktop;
        int frameWidth, frameHeight, usableWidth, usableHeight, decorationWidth, decorationHeight;
        Area window;
    };
    const Case cases[] = {
        {"full HD with a panel and a title bar", 640, 400, 1920, 1040, 2, 30, {0, 0, 1280, 800}},
        {"full HD, a one-player match", 320, 200, 1920, 1040, 2, 30, {0, 0, 1280, 800}},
        {"1280 x 800 with a title bar", 640, 400, 1280, 800, 0, 30, {0, 0, 640, 400}},
        {"1280 x 800 with a title bar, one player", 320, 200, 1280, 800, 0, 30, {0, 0, 960, 600}},
        {"1280 x 800 without decorations", 640, 400, 1280, 800, 0, 0, {0, 0, 1280, 800}},
        {"1366 x 768 laptop", 320, 200, 1366, 740, 4, 30, {0, 0, 960, 600}},
        {"a large screen keeps the preferred size", 320, 200, 3840, 2100, 2, 30, {0, 0, 1280, 800}},
        {"smaller than the frame: the largest window that fits", 640, 400, 600, 380, 0, 20, {0, 0, 600, 360}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::fitWindow(c.frameWidth, c.frameHeight, c.usableWidth, c.usableHeight,
                                      c.decorationWidth, c.decorationHeight),
                  c.window)
            << c.desktop;
    }
}

TEST(FramePlacement, CentresTheLargestWholeScaleAndLetterboxesBelowScaleOne) {
    struct Case {
        int outputWidth, outputHeight;
        Area frame;
    };
    const Case cases[] = {
        {1280, 800, {0, 0, 1280, 800}},    // exactly twice
        {1300, 820, {10, 10, 1280, 800}},  // black bars round a whole scale
        {1279, 800, {319, 200, 640, 400}}, // one pixel short of twice: once
        {1920, 1080, {320, 140, 1280, 800}},  // the height allows twice only
        {600, 360, {12, 0, 576, 360}},     // smaller than the frame: the frame's shape, bars at the sides
        {320, 400, {0, 100, 320, 200}},    // bars above and below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::placeFrame(c.outputWidth, c.outputHeight, 640, 400), c.frame)
            << c.outputWidth << " x " << c.outputHeight;
    }
}

// A 3 x 2 frame whose pixels all differ: blue = 10 * index, green 1, red 200 + index.
std::vector<std::uint8_t> tinyFrame() {
    std::vector<std::uint8_t> frame;
    for (int i = 0; i < 6; ++i) {
        frame.push_back(static_cast<std::uint8_t>(10 * i));
        frame.push_back(1);
        frame.push_back(static_cast<std::uint8_t>(200 + i));
    }
    return frame;
}

std::uint32_t packed(int index) { return (200u + index) << 16 | 1u << 8 | (10u * index); }

TEST(FrameEnlarger, TurnsEachFramePixelIntoAWholeBlockAndLeavesTheBarsAlone) {
    const std::vector<std::uint8_t> frame = tinyFrame();
    constexpr int width = 8;
    constexpr std::uint32_t bar = 0xdeadbeef;
    std::vector<std::uint32_t> output(width * 6, bar);
    platform::FrameEnlarger enlarger;
    enlarger.setLayout(3, 2, {1, 1, 6, 4}, 16, 8, 0);
    enlarger.draw(frame.data(), reinterpret_cast<std::uint8_t*>(output.data()), width * 4);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= 1 && x < 7 && y >= 1 && y < 5;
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
    enlarger.setLayout(3, 2, {0, 0, 3, 2}, 0, 8, 16);  // red in the low byte
    enlarger.draw(frame.data(), reinterpret_cast<std::uint8_t*>(output.data()), 3 * 4);
    EXPECT_EQ(output[4], (10u * 4) << 16 | 1u << 8 | (200u + 4));
}

}  // namespace
