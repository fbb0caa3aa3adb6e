#include "world/sprite_sheet.h"

#include <algorithm>
#include <cstdint>

#include "shell/game_state.h"
#include "world/level_map.h"

namespace {

constexpr int sheetWidth = 320;
constexpr int sheetHeight = 200;
constexpr int viewWidth = 320;
constexpr int viewHeight = 200;
constexpr int rowBytes = 960;  // the sheet and the screen are equally wide

struct Opaque {
    void operator()(std::uint8_t* dest, const std::uint8_t* source) const {
        dest[0] = source[0];
        dest[1] = source[1];
        dest[2] = source[2];
    }
};

struct Additive {
    void operator()(std::uint8_t* dest, const std::uint8_t* source) const {
        for (int c = 0; c < 3; ++c) dest[c] = static_cast<std::uint8_t>(std::min(dest[c] + source[c], 255));
    }
};

struct WeightedMix {
    int weight;
    void operator()(std::uint8_t* dest, const std::uint8_t* source) const {
        for (int c = 0; c < 3; ++c) {
            dest[c] = static_cast<std::uint8_t>((source[c] + dest[c] * weight) / (weight + 1));
        }
    }
};

// The clipped rectangle: where it starts in the screen and in the sheet, and its size.
struct Span {
    int destOffset;
    int sourceOffset;
    int columns;
    int rows;
};

template <typename Combine>
void stamp(const std::uint8_t* sheet, std::uint8_t* screen, const Span& span, Combine combine) {
    for (int row = 0; row < span.rows; ++row) {
        const std::uint8_t* source = sheet + span.sourceOffset + row * rowBytes;
        std::uint8_t* dest = screen + span.destOffset + row * rowBytes;
        for (int column = 0; column < span.columns; ++column, source += 3, dest += 3) {
            if ((source[0] | source[1] | source[2]) == 0) continue;  // black is see-through
            combine(dest, source);
        }
    }
}

}  // namespace

SpriteSheet::SpriteSheet(int frameWidth, int frameHeight, const std::string& path)
    : frameWidth(frameWidth), frameHeight(frameHeight), picture(sheetWidth, sheetHeight, path) {}

void SpriteSheet::draw() const {
    const int top = y - frameHeight;
    if (x + frameWidth < 0 || x >= viewWidth || y < 0 || top >= viewHeight) return;
    const int skipColumns = std::max(0, -x);
    const int skipRows = std::max(0, -top);
    const int sourceLeft = frameColumn * frameWidth + skipColumns;
    const int sourceTop = frameRow * frameHeight + skipRows;
    const int destLeft = x + skipColumns;
    const int destTop = top + skipRows;
    // Clipped to the view and, for a frame lying partly off the sheet, to the sheet.
    const int columns = std::min({frameWidth - skipColumns, viewWidth - destLeft, sheetWidth - sourceLeft});
    const int rows = std::min({frameHeight - skipRows, viewHeight - destTop, sheetHeight - sourceTop});
    if (columns <= 0 || rows <= 0 || sourceLeft < 0 || sourceTop < 0) return;

    const Span span{screenOffset(destLeft, destTop), screenOffset(sourceLeft, sourceTop), columns, rows};
    const std::uint8_t* sheet = picture.bytes.get();
    std::uint8_t* screen = game.screen->bytes.get();
    if (blend == blendOpaque) {
        stamp(sheet, screen, span, Opaque{});
    } else if (blend == blendAdditive) {
        stamp(sheet, screen, span, Additive{});
    } else {
        stamp(sheet, screen, span, WeightedMix{blend});
    }
}

bool SpriteSheet::touchesTerrain(TerrainSide side) const {
    // The level's left and right edges count as ground.
    if (static_cast<long long>(x) + frameWidth + 1 >= LevelMap::width || x <= 2) return true;
    const LevelMap& map = *game.levelMap;
    const int top = y - frameHeight;
    switch (side) {
        case TerrainSide::Above:
            for (int column = x + 1; column < x + frameWidth; ++column) {
                if (solidAt(map, column, top - 1)) return true;
            }
            return false;
        case TerrainSide::Below:
            for (int column = x + 1; column < x + frameWidth; ++column) {
                if (solidAt(map, column, y)) return true;
            }
            return false;
        case TerrainSide::Right:
            for (int row = top + 1; row < y; ++row) {
                if (solidAt(map, x + frameWidth + 1, row)) return true;
            }
            return false;
        case TerrainSide::Left:
            for (int row = top + 1; row < y; ++row) {
                if (solidAt(map, x - 2, row)) return true;
            }
            return false;
    }
    return false;
}
