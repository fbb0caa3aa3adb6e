#pragma once

#include <string>

class GameFont;
class Image;

// What the bar at the bottom of a replay being watched says.
struct WatchBarState {
    double seconds = 0.0;  // recorded time of play so far
    double total = 0.0;
    double speed = 1.0;    // 1/8 to 8
    bool paused = false;
};

constexpr int watchBarHeight = 26;

// "replay  1:23 / 4:56  2x  paused"
std::string watchBarText(const WatchBarState& state);
// "1x", "8x", "1/2x", "1/8x"
std::string watchSpeedText(double speed);
// A darkened band over the bottom rows of the frame with the text and, under it, a progress line filled
// as far as the replay has come.
void drawWatchBar(Image& frame, const GameFont& font, const WatchBarState& state);
