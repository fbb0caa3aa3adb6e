#include "shell/image.h"

#include <algorithm>
#include <cstring>

#include "platform/dynamic_error.h"
#include "platform/plain_file.h"
#include "shell/content_folder.h"
#include "shell/game_state.h"
#include "shell/random_sequence.h"

namespace {

constexpr std::size_t bmpHeaderBytes = 54;

// draw % (jitter + 1) for the draws of one line. A jitter of 0 or more divides by at most 2^31, and a draw
// is never negative: then the remainder comes from two multiplications by a factor worked out once
// (ceil(2^64 / divisor), exact for every 32-bit draw and divisor), instead of a division a beam pixel.
class Remainder {
public:
    explicit Remainder(int jitter)
        : jitter(jitter),
          divisor(jitter >= 0 ? static_cast<std::uint32_t>(jitter) + 1u : 0u),
          factor(jitter >= 0 ? UINT64_MAX / divisor + 1 : 0) {}

    long long of(int draw) const {
        if (jitter < 0) return jitter == -1 ? 0 : draw % (jitter + 1LL);  // -1 would divide by 0
        const std::uint64_t fraction = factor * static_cast<std::uint32_t>(draw);
        return static_cast<long long>((static_cast<unsigned __int128>(fraction) * divisor) >> 64);
    }

private:
    int jitter;
    std::uint32_t divisor;
    std::uint64_t factor;
};

}  // namespace

Image::Image(int width, int height)
    : bytes(new std::uint8_t[static_cast<std::size_t>(width) * height * 3]()), width(width), height(height) {}

Image::Image(int width, int height, const std::string& path) : Image(width, height) {
    // A folder or a device would read as a black picture, or never end: only a regular file is a picture.
    platform::PlainFile file;
    std::string fault;
    if (!file.open(contentPath(path), fault)) throw platform::DynamicError("could not load image " + path);
    unsigned char header[bmpHeaderBytes];
    std::size_t got = 0;
    if (!file.read(header, sizeof header, got, fault)) throw platform::DynamicError("could not load image " + path);
    // The file stores the bottom row first; a short file leaves the rows it lacks black.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    for (int row = height - 1; row >= 0 && got > 0; --row) {
        if (!file.read(bytes.get() + row * rowBytes, rowBytes, got, fault)) {
            throw platform::DynamicError("could not load image " + path);
        }
    }
}

std::string pictureFault(const std::string& path, int width, int height) {
    // Only a plain file: opening a pipe or a device by that name could wait for ever.
    platform::PlainFile file;
    std::string fault;
    if (!file.open(contentPath(path), fault)) return fault;
    unsigned char header[bmpHeaderBytes] = {};
    std::size_t got = 0;
    if (!file.read(header, sizeof header, got, fault)) return fault;
    if (got != bmpHeaderBytes || header[0] != 'B' || header[1] != 'M') return "is not a BMP picture";
    auto field = [&](int at, int bytes) {
        long long value = 0;
        for (int i = bytes - 1; i >= 0; --i) value = value * 256 + header[at + i];
        return value;
    };
    const long long storedWidth = field(18, 4);
    const long long storedHeight = field(22, 4);
    if (field(28, 2) != 24 || field(30, 4) != 0) return "is not an uncompressed 24-bit BMP";
    if (field(10, 4) != static_cast<long long>(bmpHeaderBytes)) return "does not keep its pixels right after a 54-byte header";
    if (storedWidth != width || storedHeight != height) {
        return "is " + std::to_string(static_cast<std::int32_t>(storedWidth)) + " x " +
               std::to_string(static_cast<std::int32_t>(storedHeight)) + " pixels, not " + std::to_string(width) +
               " x " + std::to_string(height) + " stored bottom row first";
    }
    const long long needed = bmpHeaderBytes + static_cast<long long>(width) * height * 3;
    if (file.size() < needed) return "is shorter than its pixels";
    return "";
}

void Image::clear() { std::memset(bytes.get(), 0, byteCount()); }

void Image::copyTo(Image& dest) const {
    std::memcpy(dest.bytes.get(), bytes.get(), std::min(byteCount(), dest.byteCount()));
}

void Image::applyLight(PixelRows dest, int cx, int cy, int channel) const {
    game.lightPass(*this, dest, cx, cy, channel);
}

PixelRows viewRows() { return game.viewTarget.bytes ? game.viewTarget : game.screen->rows(); }

void copyBytes(std::uint8_t* dest, const std::uint8_t* source, std::size_t count) {
    std::memcpy(dest, source, count);
}

namespace {

void plotInto(const PixelRows& view, int x, int y, int red, int green, int blue) {
    if (x < 0 || x >= 320 || y < 0 || y >= 200) return;
    std::uint8_t* pixel = view.at(x, y);
    pixel[2] = static_cast<std::uint8_t>(red);
    pixel[1] = static_cast<std::uint8_t>(green);
    pixel[0] = static_cast<std::uint8_t>(blue);
}

}  // namespace

void plot(int x, int y, int red, int green, int blue) { plotInto(viewRows(), x, y, red, green, blue); }

void drawJaggedLine(RandomSequence& draws, int across, int from, int to, int jitter, int horizontal, int red,
                    int green, int blue) {
    const int step = from < to ? 1 : -1;
    const PixelRows view = viewRows();
    const Remainder remainder(jitter);
    // Wide arithmetic: a hand-made level may give a beam any jitter, and a wild line must not overflow.
    long long wandering = across;
    // The sequence's position in registers: each pixel's store could otherwise alias it.
    draws.drawInLoop([&](auto& draw) {
        for (int n = from; step > 0 ? n < to : n > to; n += step) {
            wandering += jitter / 2 - remainder.of(draw());
            const int point = static_cast<int>(std::clamp(wandering, -1LL, 320LL));  // off the view either way
            if (horizontal) {
                plotInto(view, n, point, red, green, blue);
            } else {
                plotInto(view, point, n, red, green, blue);
            }
        }
    });
}
