#pragma once

#include <cstdint>
#include <vector>

namespace platform {

// Preferred window size when the desktop allows: 640 x 400 twice, 320 x 200 four times.
constexpr int preferredWindowWidth = 1280;
constexpr int preferredWindowHeight = 800;

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Area&) const = default;
};

// How a frame grows to fill a window or a screen: by a whole number only (sharp, the same block for every
// pixel), or to the largest size that keeps its shape, pixels of the frame a block one wider or taller here
// and there, spread evenly (nearest-neighbour). Below scale 1 both take the largest size of the shape.
enum class Scaling { whole, fill };

// What a window manager adds round a window's client area.
struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    bool operator==(const Borders&) const = default;
};

// The client area of a window for a frame, up to the preferred size: with whole scaling the largest whole
// scale, with fill the largest size of the frame's shape, whose window with its decorations fits the usable
// area; when not even scale 1 fits, the largest size of the shape that does. The window and its decorations
// are centred in the usable area.
Area fitWindow(int frameWidth, int frameHeight, Area usable, Borders borders, Scaling scaling);

// Where the frame lands in an output: the largest size the scaling allows, centred (letterboxed).
Area placeFrame(int outputWidth, int outputHeight, int frameWidth, int frameHeight, Scaling scaling);

// The scaling a screen of this size gets when the player has chosen none: fill where the frame at the largest
// whole scale would leave more than a third of the screen unused, else whole.
Scaling screenScaling(int screenWidth, int screenHeight, int frameWidth, int frameHeight);

// Draws blue-green-red frames into 32-bit pixels with nearest-neighbour enlargement: one pixel of the frame
// becomes a block of the output, never blended. The layout is kept between frames, so a frame allocates
// nothing.
class FrameEnlarger {
public:
    // Shifts of red, green and blue within a 32-bit output pixel.
    void setLayout(int frameWidth, int frameHeight, Area target, int redShift, int greenShift, int blueShift);
    // Writes the frame into the target area of pixels whose rows are pitchBytes apart.
    void draw(const std::uint8_t* frame, std::uint8_t* pixels, int pitchBytes) const;
    // Reads the frame back out of such pixels, 3 bytes a pixel, blue first.
    void readBack(const std::uint8_t* pixels, int pitchBytes, std::uint8_t* frame) const;

private:
    int frameWidth = 0;
    int frameHeight = 0;
    Area target;
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    std::vector<int> sourceColumn;  // for each target column, the frame column it shows
    std::vector<int> sourceRow;     // for each target row, the frame row it shows
};

}  // namespace platform
