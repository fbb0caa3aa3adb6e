#pragma once

// A level for terrain tests: the screen and pixel tables, a level map from a small picture, and direct
// access to the map's and the screen's pixels.
#include <cstdint>
#include <memory>
#include <ostream>

#include "shell/game_state.h"
#include "shell/image.h"
#include "support/fixtures.h"
#include "world/level_map.h"

inline constexpr Rgb air{0, 0, 0};
inline constexpr Rgb ground{200, 200, 200};

inline bool operator==(const Rgb& a, const Rgb& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline void PrintTo(const Rgb& c, std::ostream* out) {
    *out << "(red " << int(c.red) << ", green " << int(c.green) << ", blue " << int(c.blue) << ")";
}

inline std::uint8_t* pixelBytes(Image& image, int x, int y) {
    return image.bytes.get() + (static_cast<std::size_t>(y) * image.width + x) * 3;
}

inline Rgb pixelAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.bytes.get() + (static_cast<std::size_t>(y) * image.width + x) * 3;
    return Rgb{p[2], p[1], p[0]};
}

inline void setPixel(Image& image, int x, int y, Rgb colour) {
    std::uint8_t* p = pixelBytes(image, x, y);
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
}

// Columns x0..x1 and rows y0..y1, inclusive.
inline void fillRect(Image& image, int x0, int y0, int x1, int y1, Rgb colour) {
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) setPixel(image, x, y, colour);
    }
}

// Writes into the game's level map as the game does: its ground bits follow the pixels.
inline void fillLevel(int x0, int y0, int x1, int y1, Rgb colour) {
    fillRect(game.levelMap->picture, x0, y0, x1, y1, colour);
    game.levelMap->refreshGroundBits(x0, y0, x1, y1);
}

inline void setLevelPixel(int x, int y, Rgb colour) { fillLevel(x, y, x, y, colour); }

inline void prepareScreen() {
    fillPixelTables();
    game.screen = std::make_unique<Image>(320, 200);
}

// Builds the game's level map from a 512 x 384 picture of one colour.
inline void loadLevel(const ScratchDir& dir, Rgb colour) {
    const std::string path = dir.file("level.bmp");
    writeBmp(path, 512, 384, colour);
    game.levelMap = std::make_unique<LevelMap>(path);
}
