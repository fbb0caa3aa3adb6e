#include "replay/watch_bar.h"

#include <gtest/gtest.h>

#include "replay_fixture.h"
#include "shell/image.h"
#include "world/game_font.h"

namespace {

TEST(WatchBar, SaysTheTimeTheSpeedAndWhetherItIsPaused) {
    struct Case {
        WatchBarState state;
        const char* text;
    };
    const Case cases[] = {
        {{0.0, 296.4, 1.0, false}, "replay  0:00 / 4:56  1x"},
        {{83.2, 296.4, 8.0, true}, "replay  1:23 / 4:56  8x  paused"},
        {{5.0, 10.0, 0.5, false}, "replay  0:05 / 0:10  1/2x"},
        {{5.0, 10.0, 0.125, true}, "replay  0:05 / 0:10  1/8x  paused"},
    };
    for (const Case& c : cases) EXPECT_EQ(watchBarText(c.state), c.text);
}

// The progress line runs along the bottom: lit as far as the replay has come, dim after it, and the rows
// above the bar are left as they were.
TEST(WatchBar, TheProgressLineIsLitAsFarAsTheReplayHasCome) {
    TinyBase base;
    HeadlessGame headless;
    struct Case {
        int width;
        int height;
        double done;
    };
    const Case cases[] = {{320, 200, 0.25}, {640, 400, 0.75}, {320, 200, 0.0}};
    for (const Case& c : cases) {
        Image frame(c.width, c.height);
        std::fill_n(frame.bytes.get(), frame.byteCount(), std::uint8_t{200});
        drawWatchBar(frame, *game.gameFont, {c.done * 100.0, 100.0, 1.0, false});
        const int row = c.height - 4;
        auto red = [&](int x, int y) { return frame.bytes[3 * (static_cast<std::size_t>(y) * c.width + x) + 2]; };
        const int reached = static_cast<int>(6 + c.done * (c.width - 12));
        if (c.done > 0.0) {
            EXPECT_EQ(red(reached - 2, row), 240) << c.width;
        }
        EXPECT_EQ(red(reached + 2, row), 70) << c.width;
        EXPECT_EQ(red(c.width / 2, c.height - watchBarHeight - 1), 200);
        EXPECT_LT(red(1, c.height - watchBarHeight), 200);  // darkened under the text
    }
}

}  // namespace
