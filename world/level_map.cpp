#include "world/level_map.h"

#include <algorithm>
#include <cstring>

#include "shell/game_state.h"
#include "world/terrain_log.h"

namespace {

constexpr int sourceWidth = 512;
constexpr int sourceHeight = 384;
constexpr int scale = 3;
constexpr int threshold = 100;
constexpr int rowBytes = LevelMap::width * 3;

// The outer frame that explosions never touch.
constexpr int scorchFirstColumn = 21;
constexpr int scorchLastColumn = 1515;
constexpr int scorchFirstRow = 11;
constexpr int scorchLastRow = 1131;
constexpr int scorchDivisor = 6;

void enlarge(const Image& source, Image& dest) {
    for (int y = 0; y < LevelMap::height; ++y) {
        const std::uint8_t* sourceRow =
            source.bytes.get() + static_cast<std::size_t>(y / scale) * sourceWidth * 3;
        std::uint8_t* destRow = dest.bytes.get() + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < LevelMap::width; ++x) {
            std::memcpy(destRow + 3 * x, sourceRow + 3 * (x / scale), 3);
        }
    }
}

// Brightens a pixel that the blur pushed down to air until it is ground again.
void keepSolid(int channels[3]) {
    const int d = (channels[0] + channels[1] + channels[2] - threshold) / 3;
    if (d < 0) {
        for (int c = 0; c < 3; ++c) channels[c] -= d;
    }
    // Reached only from a blurred sum of at most 100, so blue stays far below 255.
    const int sum = channels[0] + channels[1] + channels[2];
    if (sum <= threshold) channels[0] += threshold + 1 - sum;
}

// Darkens a pixel that the blur pushed up to ground until it is air again. A channel cannot go below 0,
// so what it lacks is taken from blue, then green, then red.
void keepAir(int channels[3]) {
    const int d = (channels[0] + channels[1] + channels[2] - threshold) / 3;
    if (d > 0) {
        for (int c = 0; c < 3; ++c) channels[c] = std::max(0, channels[c] - d);
    }
    int excess = channels[0] + channels[1] + channels[2] - threshold;
    for (int c = 0; c < 3 && excess > 0; ++c) {
        const int taken = std::min(excess, channels[c]);
        channels[c] -= taken;
        excess -= taken;
    }
}

// In place, left to right and top to bottom: the left and upper neighbours are already blurred.
void smooth(Image& map) {
    std::uint8_t* bytes = map.bytes.get();
    for (int y = 1; y < LevelMap::height - 1; ++y) {
        for (int x = 1; x < LevelMap::width - 1; ++x) {
            std::uint8_t* pixel = bytes + static_cast<std::size_t>(y) * rowBytes + 3 * x;
            const bool wasSolid = isSolid(pixel);
            int channels[3];
            for (int c = 0; c < 3; ++c) {
                channels[c] = (pixel[c - 3] + pixel[c + 3] + pixel[c + rowBytes] + pixel[c - rowBytes]) / 4;
            }
            if (wasSolid) {
                keepSolid(channels);
            } else {
                keepAir(channels);
            }
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(channels[c]);
        }
    }
}

}  // namespace

LevelMap::LevelMap(const std::string& path)
    : picture(width, height), groundBits(new std::uint64_t[groundWordsPerRow * height]) {
    const Image source(sourceWidth, sourceHeight, path);
    enlargeAndSmooth(source, picture);
    refreshGroundBits(0, 0, width - 1, height - 1);
    bandChanged.fill(true);
}

LevelMap::~LevelMap() = default;

void LevelMap::markRowsChanged(int firstRow, int lastRow) {
    // Marking too much only costs a reread, so rows outside the picture are simply clamped.
    const int first = std::clamp(firstRow, 0, height - 1) / bandRows;
    const int last = std::clamp(lastRow, 0, height - 1) / bandRows;
    for (int band = first; band <= last; ++band) markBandChanged(band);
}

void LevelMap::markBandChanged(int band) {
    bandChanged[band] = true;
    if (writeLog) writeLog->beforeWrite(band, picture.bytes.get() + band * bandBytes);
}

void LevelMap::keepWrites(int frames) { writeLog = std::make_unique<TerrainLog>(frames); }

void LevelMap::refreshGroundBits(int left, int top, int right, int bottom) {
    if (left > right || top > bottom) return;
    // Whole words are made again: a bit is only ever a copy of its pixel, so the extra ones come out the same.
    const int firstWord = std::clamp(left, 0, width - 1) / 64;
    const int lastWord = std::clamp(right, 0, width - 1) / 64;
    const int firstRow = std::clamp(top, 0, height - 1);
    const int lastRow = std::clamp(bottom, 0, height - 1);
    for (int row = firstRow; row <= lastRow; ++row) {
        std::uint64_t* words = groundBits.get() + static_cast<std::size_t>(row) * groundWordsPerRow;
        const std::uint8_t* rowPixels = picture.bytes.get() + static_cast<std::size_t>(row) * rowBytes;
        for (int w = firstWord; w <= lastWord; ++w) {
            const std::uint8_t* pixel = rowPixels + w * 64 * 3;
            std::uint64_t bits = 0;
            for (int b = 0; b < 64; ++b, pixel += 3) bits |= static_cast<std::uint64_t>(isSolid(pixel)) << b;
            words[w] = bits;
        }
    }
}

void LevelMap::setCamera(int x, int y) {
    cameraX = x;
    cameraY = y;
}

void LevelMap::clampCamera() {
    cameraX = std::clamp(cameraX, 0, width - viewWidth);
    cameraY = std::clamp(cameraY, 0, height - viewHeight);
}

void LevelMap::drawView() const {
    // A camera not yet clamped is clamped here too: the copy never reads outside the picture.
    const int left = std::clamp(cameraX, 0, width - viewWidth);
    const int top = std::clamp(cameraY, 0, height - viewHeight);
    const std::uint8_t* from = picture.bytes.get() + static_cast<std::size_t>(top) * rowBytes + 3 * left;
    const PixelRows view = viewRows();
    for (int row = 0; row < viewHeight; ++row) {
        copyBytes(view.at(0, row), from, viewWidth * 3);
        from += rowBytes;
    }
}

void enlargeAndSmooth(const Image& source, Image& dest) {
    enlarge(source, dest);
    smooth(dest);
}

void scorch(int x, int y, int size) {
    if (game.wormsMode != 1 || !game.levelMap) return;
    // Wide arithmetic: any arguments must stay inside the frame, however large. An empty square (a negative
    // size, or one wholly outside) ends here, before its bounds are narrowed to int.
    const long long half = size / 2;
    const long long centreX = static_cast<long long>(x) + 10;
    const long long top = std::max<long long>(y - half, scorchFirstRow);
    const long long bottom = std::min<long long>(y + half - 1, scorchLastRow);
    const long long left = std::max<long long>(centreX - half, scorchFirstColumn);
    const long long right = std::min<long long>(centreX + half - 1, scorchLastColumn);
    if (top > bottom || left > right) return;
    const int columns = static_cast<int>(right - left + 1);
    game.levelMap->markRowsChanged(static_cast<int>(top), static_cast<int>(bottom));
    std::uint8_t* bytes = game.levelMap->picture.bytes.get();
    for (int row = static_cast<int>(top); row <= bottom; ++row) {
        std::uint8_t* pixel = bytes + static_cast<std::size_t>(row) * rowBytes + 3 * left;
        for (int column = 0; column < columns; ++column, pixel += 3) {
            if (!isSolid(pixel)) continue;
            for (int c = 0; c < 3; ++c) pixel[c] /= scorchDivisor;
        }
    }
    game.levelMap->refreshGroundBits(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                                     static_cast<int>(bottom));
}
