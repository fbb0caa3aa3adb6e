#pragma once

#include <cstdint>
#include <memory>
#include <string>

class RandomSequence;

// Rows of 24-bit pixels with any distance between them: a whole picture, or a view's quarter of the split
// frame, which the view is drawn into directly.
struct PixelRows {
    std::uint8_t* bytes = nullptr;  // the top-left pixel
    int rowBytes = 0;               // from one row to the next
    int width = 0;
    int height = 0;

    std::uint8_t* at(int x, int y) const { return bytes + static_cast<std::ptrdiff_t>(y) * rowBytes + 3 * x; }
};

// A block of 24-bit pixels, 3 bytes each in the order blue, green, red, rows top to bottom without gaps.
class Image {
public:
    // A black picture.
    Image(int width, int height);
    // A picture read from a 24-bit BMP file of that size; throws DynamicError "could not load image PATH"
    // when path is not a regular file that can be opened.
    Image(int width, int height, const std::string& path);

    Image(Image&&) = default;
    Image& operator=(Image&&) = default;

    std::size_t byteCount() const { return static_cast<std::size_t>(width) * height * 3; }
    void clear();

    void copyTo(Image& dest) const;
    // Writes a copy lit around (cx, cy) into dest, pushed about by the brightness steps of one channel.
    void applyLight(PixelRows dest, int cx, int cy, int channel) const;

    PixelRows rows() { return {bytes.get(), width * 3, width, height}; }
    // The width x height pixels from (left, top) on, which must lie in the picture.
    PixelRows region(int left, int top, int regionWidth, int regionHeight) {
        return {bytes.get() + (static_cast<std::size_t>(top) * width + left) * 3, width * 3, regionWidth, regionHeight};
    }

    std::unique_ptr<std::uint8_t[]> bytes;
    int width = 0;
    int height = 0;
};

// What keeps a file from being a picture the loader reads as meant: an uncompressed 24-bit BMP of that
// size, bottom row first, its pixels right after the 54-byte header. Empty when there is nothing.
std::string pictureFault(const std::string& path, int width, int height);

// Byte offset of (x, y) in a 320-pixel-wide picture: pixelOffset320[rowStart320[y] + x], whose tables hold
// exactly 3 * (320 * y + x). Computed, and inline: it runs per pixel, and a look-up in the 256 KB table
// misses the cache where droplets tint the view.
inline int screenOffset(int x, int y) { return 3 * (320 * y + x); }

// Copies a run of bytes through the C library's copy. Out of line on purpose: inlined with a constant size
// a copy of a view row becomes a string-move instruction, which is several times slower here.
void copyBytes(std::uint8_t* dest, const std::uint8_t* source, std::size_t count);

// The pixels the current view is drawn into: the game's screen, or the quarter that viewTarget names.
PixelRows viewRows();

// One pixel of the current view; outside the 320 x 200 view nothing happens.
void plot(int x, int y, int red, int green, int blue);

// A line of single pixels along `from` to `to` (exclusive) whose other coordinate wanders by up to jitter,
// one draw of `draws` a pixel.
void drawJaggedLine(RandomSequence& draws, int across, int from, int to, int jitter, int horizontal, int red,
                    int green, int blue);
// How many draws that line takes: a simulation that does not draw it skips as many.
inline int jaggedLineDraws(int from, int to) { return from < to ? to - from : from - to; }
