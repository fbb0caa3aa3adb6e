#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A colour on the 0..255 scale of each channel, kept in floating point while it is worked out.
struct Colour {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;

    double sum() const { return red + green + blue; }
    Colour operator+(const Colour& other) const {
        return {red + other.red, green + other.green, blue + other.blue};
    }
    Colour operator-(const Colour& other) const {
        return {red - other.red, green - other.green, blue - other.blue};
    }
    Colour operator*(double factor) const { return {red * factor, green * factor, blue * factor}; }
};

constexpr Colour rgb(int red, int green, int blue) {
    return {static_cast<double>(red), static_cast<double>(green), static_cast<double>(blue)};
}
// t = 0 gives a, t = 1 gives b.
Colour mix(const Colour& a, const Colour& b, double t);
// Scales a colour so that its channel sum lies within [low, high], keeping its hue.
Colour withSumBetween(const Colour& colour, double low, double high);

// A 24-bit picture being drawn. Pure black is what the game treats as transparent, so an unpainted pixel is
// black and every painted pixel is stored at least one step above black.
class Picture {
public:
    Picture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    bool painted(int x, int y) const;
    Colour at(int x, int y) const;
    const std::uint8_t* bytes(int x, int y) const { return &rgb_[index(x, y)]; }

    // Pixels outside the picture are ignored by every drawing call.
    void set(int x, int y, const Colour& colour);
    // Copies the painted pixels of source with its top-left at (x, y).
    void paste(const Picture& source, int x, int y);
    // Copies a block of source, painted or not.
    void copyBlock(const Picture& source, int sourceX, int sourceY, int width, int height, int x, int y);

    Picture mirrored() const;
    Picture enlarged(int factor) const;

    // A 24-bit BMP as the game reads it: 54 header bytes, then rows bottom-up in blue, green, red order.
    void writeBmp(const std::filesystem::path& path) const;
    // The pixels in the game's own layout: rows top to bottom, blue first.
    std::vector<std::uint8_t> bgrBytes() const;

private:
    std::size_t index(int x, int y) const { return (static_cast<std::size_t>(y) * width_ + x) * 3; }

    int width_;
    int height_;
    std::vector<std::uint8_t> rgb_;
};

// Writes text to path, creating its folder; throws DynamicError naming the file when that fails.
void writeTextFile(const std::filesystem::path& path, const std::string& text);
