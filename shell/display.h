#pragma once

#include "platform/frame_placement.h"

class Image;

// The game's display: open at displayWidth x displayHeight (window or full screen by `windowed`),
// present a whole frame of that size (after which `windowed` follows the mode F11 may have chosen), close.
void openDisplay();
void presentFrame(const Image& image);
void closeDisplay();

// The scaling in force: the player's choice (`scaling`), else the screen's default.
platform::Scaling shownScaling();
// The player's choice, in force at once.
void chooseScaling(platform::Scaling scaling);
