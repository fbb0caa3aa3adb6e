#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/image.h"

class TerrainLog;

// The terrain: the level picture enlarged three times and smoothed, with the camera of the current view.
class LevelMap {
public:
    static constexpr int width = 1536;
    static constexpr int height = 1152;
    static constexpr int viewWidth = 320;
    static constexpr int viewHeight = 200;
    // The state hash rereads only the bands of rows written since it last looked.
    static constexpr int bandRows = 8;
    static constexpr int bandCount = height / bandRows;
    static_assert(height % bandRows == 0);
    static constexpr std::size_t bandBytes = static_cast<std::size_t>(bandRows) * width * 3;

    // Reads the 512 x 384 picture at path; throws DynamicError "could not load image PATH".
    explicit LevelMap(const std::string& path);
    ~LevelMap();

    void setCamera(int x, int y);
    // Moves the camera into the level, so that the whole view lies in it.
    void clampCamera();
    // Copies the clamped camera's view into the game's screen.
    void drawView() const;
    // Every write into picture calls this before it with the rows it touches, or the state hash and the
    // write log miss the write.
    void markRowsChanged(int firstRow, int lastRow);
    void markBandChanged(int band);
    // From now on the bands each of the last `frames` frames writes are kept, so that a rollback can
    // bring the terrain back (see TerrainLog).
    void keepWrites(int frames);
    // A write that can turn air into ground or back also calls this with the pixels it touched, or the
    // droplets, which read ground from the bits, miss it. Bounds are inclusive and clamped to the picture.
    void refreshGroundBits(int left, int top, int right, int bottom);

    Image picture;
    int cameraX = 0;
    int cameraY = 0;
    // Kept by the state hash: each band's hash, valid while its flag is clear.
    std::array<std::uint64_t, bandCount> bandHashes{};
    std::array<bool, bandCount> bandChanged;
    // One bit a pixel, row after row, set where isSolid holds: a droplet's landing test reads this 221 KB
    // copy instead of the 5.3 MB picture, which scattered droplets keep out of the cache.
    static constexpr int groundWordsPerRow = width / 64;
    static_assert(width % 64 == 0);
    std::unique_ptr<std::uint64_t[]> groundBits;
    // Set by keepWrites: what the last frames wrote over.
    std::unique_ptr<TerrainLog> writeLog;
};

// The one terrain rule: ground is brighter than a channel sum of 100.
inline bool isSolid(const std::uint8_t* pixel) { return pixel[0] + pixel[1] + pixel[2] > 100; }

// Is the level pixel (x, y) ground? Rows above and below the picture count as ground, and so do
// columns beside it, so no test reads outside the picture. Inline: every terrain test asks it many times.
inline bool solidAt(const LevelMap& map, int x, int y) {
    if (x < 0 || x >= LevelMap::width || y < 0 || y >= LevelMap::height) return true;
    return isSolid(map.picture.bytes.get() + (static_cast<std::size_t>(y) * LevelMap::width + x) * 3);
}

// isSolid of level pixel (x, y), read from the ground bits; (x, y) must lie in the picture.
inline bool groundBitAt(const LevelMap& map, int x, int y) {
    return (map.groundBits[static_cast<std::size_t>(y) * LevelMap::groundWordsPerRow + x / 64] >> (x % 64)) & 1;
}

// Enlarges a 512 x 384 picture into dest (1536 x 1152) and smooths it without moving any pixel across
// the solid threshold.
void enlargeAndSmooth(const Image& source, Image& dest);

// Darkens the ground in a square around (x + 10, y) in worms mode; keeps the level's outer frame.
void scorch(int x, int y, int size);
