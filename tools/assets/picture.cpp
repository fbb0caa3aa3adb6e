/*
 * Holds the drawing surface of the asset tool and writes it to disk. Colours stay in floating
 * point until Picture::set rounds them to bytes, and from then on a pixel is either black, meaning
 * unpainted, or at least one step above it. paste respects that difference, while copyBlock moves
 * raw bytes. Pixels are kept top row first in red, green, blue order, and turned round only on the
 * way out.
 */
#include "tools/assets/picture.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/dynamic_error.h"

namespace {

// Rounds before clamping, so 254.6 becomes 255 and a negative channel becomes 0 instead of
// wrapping round.
std::uint8_t toByte(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Lowest byte first, whatever the byte order of the machine: 2835 is stored as 19, 11, 0, 0.
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::ofstream openForWriting(const std::filesystem::path& path, std::ios::openmode mode) {
    std::error_code error;
    // An error here is dropped on purpose of the next step: if the folder is missing, opening the
    // file fails and the exception names the path.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, mode);
    if (!file) throw platform::DynamicError("could not write " + path.string());
    return file;
}

}  // namespace

Colour mix(const Colour& a, const Colour& b, double t) { return a + (b - a) * t; }

Colour withSumBetween(const Colour& colour, double low, double high) {
    const double sum = colour.sum();
    // Scaling all channels by one factor keeps the hue: (200, 200, 200) with high 300 is halved to
    // (100, 100, 100).
    if (sum > high) return colour * (high / sum);
    if (sum >= low) return colour;
    // Black has no hue to scale and would divide by zero below, so it becomes a grey whose sum is
    // low.
    if (sum <= 0.0) return Colour{low / 3, low / 3, low / 3};
    Colour lifted = colour * (low / sum);
    // A strong hue cannot always be scaled up inside 255; the missing light goes to every channel.
    const Colour capped{std::min(lifted.red, 255.0), std::min(lifted.green, 255.0),
                        std::min(lifted.blue, 255.0)};
    const double missing = (low - capped.sum()) / 3.0;
    return missing > 0.0 ? capped + Colour{missing, missing, missing} : capped;
}

Picture::Picture(int width, int height)
    : width_(width), height_(height), rgb_(static_cast<std::size_t>(width) * height * 3, 0) {}

// Like at and bytes, this does not check its coordinates; callers must stay inside the picture.
bool Picture::painted(int x, int y) const {
    const std::uint8_t* p = &rgb_[index(x, y)];
    return p[0] != 0 || p[1] != 0 || p[2] != 0;
}

Colour Picture::at(int x, int y) const {
    const std::uint8_t* p = &rgb_[index(x, y)];
    return rgb(p[0], p[1], p[2]);
}

void Picture::set(int x, int y, const Colour& colour) {
    if (!inside(x, y)) return;
    std::uint8_t* p = &rgb_[index(x, y)];
    p[0] = toByte(colour.red);
    p[1] = toByte(colour.green);
    p[2] = toByte(colour.blue);
    // Tested after rounding, since a dark colour such as (0.4, 0.4, 0.4) also ends up as three
    // zero bytes. One step of blue keeps it from being taken for transparent.
    if (p[0] == 0 && p[1] == 0 && p[2] == 0) p[2] = 1;
}

void Picture::paste(const Picture& source, int x, int y) {
    // Unpainted source pixels are skipped, so what was drawn underneath shows through.
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx)
            if (source.painted(sx, sy)) set(x + sx, y + sy, source.at(sx, sy));
}

void Picture::copyBlock(const Picture& source, int sourceX, int sourceY, int width, int height, int x,
                        int y) {
    for (int dy = 0; dy < height; ++dy) {
        for (int dx = 0; dx < width; ++dx) {
            // Either side may reach over an edge; those pixels are left out and the rest still
            // land in their places.
            if (!source.inside(sourceX + dx, sourceY + dy) || !inside(x + dx, y + dy)) continue;
            const std::uint8_t* from = source.bytes(sourceX + dx, sourceY + dy);
            std::copy(from, from + 3, &rgb_[index(x + dx, y + dy)]);
        }
    }
}

Picture Picture::mirrored() const {
    Picture result(width_, height_);
    // Goes through copyBlock so that unpainted pixels stay unpainted; set would turn them into
    // near-black painted ones. In a picture 20 wide, column 0 comes from column 19.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) result.copyBlock(*this, width_ - 1 - x, y, 1, 1, x, y);
    return result;
}

Picture Picture::enlarged(int factor) const {
    Picture result(width_ * factor, height_ * factor);
    // Integer division repeats each source pixel factor times both ways: with factor 2, (5, 3) is
    // read from (2, 1).
    for (int y = 0; y < result.height_; ++y)
        for (int x = 0; x < result.width_; ++x) result.copyBlock(*this, x / factor, y / factor, 1, 1, x, y);
    return result;
}

std::vector<std::uint8_t> Picture::bgrBytes() const {
    std::vector<std::uint8_t> out(rgb_.size());
    for (std::size_t i = 0; i < rgb_.size(); i += 3) {
        out[i] = rgb_[i + 2];
        out[i + 1] = rgb_[i + 1];
        out[i + 2] = rgb_[i];
    }
    return out;
}

void Picture::writeBmp(const std::filesystem::path& path) const {
    // Rows are padded to a multiple of four bytes: 50 pixels need 150 bytes and take 152, while
    // 320 pixels need 960 and take just that.
    const std::size_t rowBytes = (static_cast<std::size_t>(width_) * 3 + 3) / 4 * 4;
    const std::size_t dataBytes = rowBytes * height_;
    // The zero fill also supplies the row padding and the header fields not set below.
    std::vector<std::uint8_t> file(54 + dataBytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<std::uint32_t>(file.size()));
    put32(file, 10, 54);
    put32(file, 14, 40);
    put32(file, 18, static_cast<std::uint32_t>(width_));
    put32(file, 22, static_cast<std::uint32_t>(height_));
    file[26] = 1;
    file[28] = 24;
    put32(file, 34, static_cast<std::uint32_t>(dataBytes));
    put32(file, 38, 2835);  // 72 dots per inch
    put32(file, 42, 2835);
    const std::vector<std::uint8_t> bgr = bgrBytes();
    for (int y = 0; y < height_; ++y) {
        const std::size_t from = static_cast<std::size_t>(y) * width_ * 3;
        // The positive height in the header means bottom row first, so row 0 goes to the end of
        // the file.
        std::copy(bgr.begin() + from, bgr.begin() + from + width_ * 3,
                  file.begin() + 54 + static_cast<std::size_t>(height_ - 1 - y) * rowBytes);
    }
    openForWriting(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
}

void writeTextFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file = openForWriting(path, std::ios::out);
    file << text;
    if (!file) throw platform::DynamicError("could not write " + path.string());
}
