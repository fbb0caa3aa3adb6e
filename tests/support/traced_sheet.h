#pragma once

// A 320 x 200 sheet whose every pixel tells where it lies, so a drawn screen pixel shows which sheet pixel
// was stamped there.
#include <cstdint>
#include <optional>
#include <string>

#include "shell/game_state.h"
#include "shell/image.h"
#include "support/fixtures.h"

struct SheetPoint {
    int x = 0;
    int y = 0;
    bool operator==(const SheetPoint&) const = default;
};

// The colour of sheet pixel (x, y): never black, so no pixel is see-through.
inline Rgb tracedColour(int x, int y) {
    return Rgb{static_cast<std::uint8_t>(y + 1), static_cast<std::uint8_t>(x / 256 + 1),
               static_cast<std::uint8_t>(x % 256)};
}

inline void writeTracedSheet(const std::string& path) { writeBmp(path, 320, 200, tracedColour); }

// The sheet pixel drawn at screen pixel (x, y) of a screen that was black before, if any.
inline std::optional<SheetPoint> tracedAt(int x, int y) {
    const std::uint8_t* pixel = game.screen->bytes.get() + screenOffset(x, y);
    if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0) return std::nullopt;
    return SheetPoint{(pixel[1] - 1) * 256 + pixel[0], pixel[2] - 1};
}

struct GlyphPlace {
    int row = 0;
    int column = 0;
    bool operator==(const GlyphPlace&) const = default;
};

// The frame of a sheet cut into width x height frames whose top-left corner was drawn at screen (x, y).
inline std::optional<GlyphPlace> frameDrawnAt(int x, int y, int width, int height) {
    const auto traced = tracedAt(x, y);
    if (!traced || traced->x % width != 0 || traced->y % height != 0) return std::nullopt;
    return GlyphPlace{traced->y / height, traced->x / width};
}
