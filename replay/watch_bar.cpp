/*
 * Draws the watcher's bar straight into the frame's pixels, three bytes each: the bottom band is
 * darkened first, then the text and the progress line go over it. The frame must be at least
 * watchBarHeight rows high, as nothing here clips.
 */
#include "replay/watch_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "replay/replay_list.h"
#include "shell/image.h"
#include "world/game_font.h"

namespace {

constexpr int lineRows = 2;
constexpr int lineMargin = 6;
constexpr int textLeft = 6;

void darken(Image& frame, int top) {
    std::uint8_t* bytes = frame.bytes.get() + static_cast<std::size_t>(top) * frame.width * 3;
    const std::size_t count = static_cast<std::size_t>(frame.height - top) * frame.width * 3;
    for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(bytes[i] / 4);
}

void fillRows(Image& frame, int top, int left, int right, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
    for (int y = top; y < top + lineRows; ++y) {
        std::uint8_t* row = frame.bytes.get() + static_cast<std::size_t>(y) * frame.width * 3;
        for (int x = left; x < right; ++x) {
            row[3 * x] = blue;
            row[3 * x + 1] = green;
            row[3 * x + 2] = red;
        }
    }
}

}  // namespace

// Speeds below 1 are shown by their inverse, so 0.125 gives 1 / 0.125 = 8 and "1/8x". The speed
// must be above zero.
std::string watchSpeedText(double speed) {
    if (speed >= 1.0) return std::to_string(static_cast<int>(std::lround(speed))) + "x";
    return "1/" + std::to_string(static_cast<int>(std::lround(1.0 / speed))) + "x";
}

std::string watchBarText(const WatchBarState& state) {
    std::string text = "replay  " + listingLength(state.seconds) + " / " + listingLength(state.total) + "  " +
                       watchSpeedText(state.speed);
    if (state.paused) text += "  paused";
    return text;
}

void drawWatchBar(Image& frame, const GameFont& font, const WatchBarState& state) {
    const int top = frame.height - watchBarHeight;
    darken(frame, top);
    font.drawTextOn(frame, watchBarText(state).c_str(), textLeft, top + font.height);
    const int lineTop = frame.height - lineMargin / 2 - lineRows;
    const int left = lineMargin;
    const int right = frame.width - lineMargin;
    // A replay of no length shows an empty line instead of dividing by zero.
    const double done = state.total > 0.0 ? std::clamp(state.seconds / state.total, 0.0, 1.0) : 0.0;
    // In a frame 320 wide the line runs from 6 to 314; halfway is 6 + 154 = 160. The grey goes
    // down whole first and the filled part covers it.
    const int reached = left + static_cast<int>(std::lround(done * (right - left)));
    fillRows(frame, lineTop, left, right, 70, 70, 70);
    fillRows(frame, lineTop, left, reached, 40, 200, 240);
}
