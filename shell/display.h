#pragma once

class Image;

// The game's display: open at displayWidth x displayHeight (window or full screen by `windowed`),
// present a whole frame of that size (after which `windowed` follows the mode F11 may have chosen), close.
void openDisplay();
void presentFrame(const Image& image);
void closeDisplay();
