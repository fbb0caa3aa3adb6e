#include "world/sprite_sheet.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "shell/game_state.h"
#include "world/level_map.h"

namespace {

constexpr int sheetWidth = 320;
constexpr int sheetHeight = 200;
constexpr int viewWidth = 320;
constexpr int viewHeight = 200;
constexpr int rowBytes = 960;  // the sheet and the screen are equally wide

// How a run of non-black sheet pixels lands on the screen; n pixels, 3 bytes each.
struct Opaque {
    void operator()(std::uint8_t* dest, const std::uint8_t* source, int n) const {
        const std::size_t bytes = 3 * static_cast<std::size_t>(n);
        if (bytes > 16) {
            std::memcpy(dest, source, bytes);
            return;
        }
        // Runs of one to five pixels without a call: two fixed-size copies that may overlap in the middle.
        if (bytes >= 8) {
            copyEnds<8>(dest, source, bytes);
        } else if (bytes >= 4) {
            copyEnds<4>(dest, source, bytes);
        } else {
            std::memcpy(dest, source, 3);
        }
    }

    template <std::size_t size>
    static void copyEnds(std::uint8_t* dest, const std::uint8_t* source, std::size_t bytes) {
        std::uint8_t head[size], tail[size];
        std::memcpy(head, source, size);
        std::memcpy(tail, source + bytes - size, size);
        std::memcpy(dest, head, size);
        std::memcpy(dest + bytes - size, tail, size);
    }
};

struct Additive {
    void operator()(std::uint8_t* dest, const std::uint8_t* source, int n) const {
        for (int i = 0; i < 3 * n; ++i) dest[i] = static_cast<std::uint8_t>(std::min(dest[i] + source[i], 255));
    }
};

struct WeightedMix {
    int weight;
    void operator()(std::uint8_t* dest, const std::uint8_t* source, int n) const {
        for (int i = 0; i < 3 * n; ++i) {
            dest[i] = static_cast<std::uint8_t>((source[i] + dest[i] * weight) / (weight + 1));
        }
    }
};

// The clipped rectangle: where it starts in the screen and in the sheet, and its size.
struct Span {
    int destOffset;
    int sourceOffset;
    int sourceLeft;
    int sourceTop;
    int columns;
    int rows;
};

template <typename Combine>
void stamp(const SpriteSheet& sprite, const Span& span, Combine combine) {
    const std::uint8_t* sheet = sprite.picture.bytes.get() + span.sourceOffset;
    std::uint8_t* screen = game.screen->bytes.get() + span.destOffset;
    const int right = span.sourceLeft + span.columns;
    for (int row = 0; row < span.rows; ++row, sheet += rowBytes, screen += rowBytes) {
        const SpriteSheet::Run* run = sprite.runs.data() + sprite.firstRunOfRow[span.sourceTop + row];
        const SpriteSheet::Run* last = sprite.runs.data() + sprite.firstRunOfRow[span.sourceTop + row + 1];
        // The first run that reaches into the frame's columns.
        run = std::partition_point(run, last, [&](const SpriteSheet::Run& r) { return r.end <= span.sourceLeft; });
        for (; run != last && run->start < right; ++run) {
            const int start = std::max<int>(run->start, span.sourceLeft);
            const int end = std::min<int>(run->end, right);
            const int skip = 3 * (start - span.sourceLeft);
            combine(screen + skip, sheet + skip, end - start);
        }
    }
}

}  // namespace

SpriteSheet::SpriteSheet(int frameWidth, int frameHeight, const std::string& path)
    : frameWidth(frameWidth), frameHeight(frameHeight), picture(sheetWidth, sheetHeight, path) {
    findRuns();
}

void SpriteSheet::findRuns() {
    runs.clear();
    for (int row = 0; row < sheetHeight; ++row) {
        firstRunOfRow[row] = static_cast<int>(runs.size());
        const std::uint8_t* rowStart = picture.bytes.get() + row * rowBytes;
        auto black = [rowStart](int column) {
            const std::uint8_t* pixel = rowStart + 3 * column;
            return (pixel[0] | pixel[1] | pixel[2]) == 0;
        };
        for (int column = 0; column < sheetWidth;) {
            while (column < sheetWidth && black(column)) ++column;
            const int start = column;
            while (column < sheetWidth && !black(column)) ++column;
            if (column > start) runs.push_back({static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(column)});
        }
    }
    firstRunOfRow[sheetHeight] = static_cast<int>(runs.size());
}

void SpriteSheet::drawFrame(int left, int bottom, int column, int row) const {
    const int top = bottom - frameHeight;
    if (left + frameWidth < 0 || left >= viewWidth || bottom < 0 || top >= viewHeight) return;
    const int skipColumns = std::max(0, -left);
    const int skipRows = std::max(0, -top);
    const int sourceLeft = column * frameWidth + skipColumns;
    const int sourceTop = row * frameHeight + skipRows;
    const int destLeft = left + skipColumns;
    const int destTop = top + skipRows;
    // Clipped to the view and, for a frame lying partly off the sheet, to the sheet.
    const int columns = std::min({frameWidth - skipColumns, viewWidth - destLeft, sheetWidth - sourceLeft});
    const int rows = std::min({frameHeight - skipRows, viewHeight - destTop, sheetHeight - sourceTop});
    if (columns <= 0 || rows <= 0 || sourceLeft < 0 || sourceTop < 0) return;

    const Span span{screenOffset(destLeft, destTop), screenOffset(sourceLeft, sourceTop), sourceLeft, sourceTop,
                    columns, rows};
    if (blend == blendOpaque) {
        stamp(*this, span, Opaque{});
    } else if (blend == blendAdditive) {
        stamp(*this, span, Additive{});
    } else {
        stamp(*this, span, WeightedMix{blend});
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
