#pragma once

class Image;

// The game's display: open at displayWidth x displayHeight (window or full screen by `windowed`),
// present a whole frame of that size, close.
void openDisplay();
void presentFrame(const Image& image);
void closeDisplay();
