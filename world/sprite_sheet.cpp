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
constexpr int sheetRowBytes = sheetWidth * 3;

// How a run of non-black sheet pixels lands on the screen; n pixels, 3 bytes each.
struct Opaque {
    void operator()(std::uint8_t* dest, const std::uint8_t* source, int n) const {
        const std::size_t bytes = 3 * static_cast<std::size_t>(n);
        if (bytes > 128) {
            std::memcpy(dest, source, bytes);
            return;
        }
        // Runs of up to 42 pixels (a fighter's row, a glyph's) without a call: two fixed-size copies that
        // may overlap in the middle.
        if (bytes >= 64) {
            copyEnds<64>(dest, source, bytes);
        } else if (bytes >= 32) {
            copyEnds<32>(dest, source, bytes);
        } else if (bytes >= 16) {
            copyEnds<16>(dest, source, bytes);
        } else if (bytes >= 8) {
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

// The clipped rectangle: where it starts in the view and in the sheet, and its size.
struct Span {
    int destLeft;
    int destTop;
    int sourceOffset;
    int sourceLeft;
    int sourceTop;
    int columns;
    int rows;
};

template <typename Combine>
void stamp(const SpriteSheet& sprite, const Span& span, Combine combine) {
    const std::uint8_t* sheet = sprite.picture.bytes.get() + span.sourceOffset;
    const PixelRows view = viewRows();
    std::uint8_t* screen = view.at(span.destLeft, span.destTop);
    const int right = span.sourceLeft + span.columns;
    for (int row = 0; row < span.rows; ++row, sheet += sheetRowBytes, screen += view.rowBytes) {
        const int sheetRow = span.sourceTop + row;
        const SpriteSheet::Run* run =
            sprite.runs.data() +
            sprite.firstRunOfBlock[sheetRow * SpriteSheet::blocksPerRow + span.sourceLeft / SpriteSheet::runBlock];
        const SpriteSheet::Run* last = sprite.runs.data() + sprite.firstRunOfRow[sheetRow + 1];
        // The first run that reaches into the frame's columns: the block's first, or one of the few after it.
        while (run != last && run->end <= span.sourceLeft) ++run;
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
        const std::uint8_t* rowStart = picture.bytes.get() + row * sheetRowBytes;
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
    // At most 160 runs a row: the indices fit in 16 bits.
    static_assert(sheetHeight * (sheetWidth / 2) <= 65535);
    firstRunOfBlock.assign(static_cast<std::size_t>(sheetHeight) * blocksPerRow, 0);
    for (int row = 0; row < sheetHeight; ++row) {
        int run = firstRunOfRow[row];
        for (int block = 0; block < blocksPerRow; ++block) {
            while (run < firstRunOfRow[row + 1] && runs[run].end <= block * runBlock) ++run;
            firstRunOfBlock[row * blocksPerRow + block] = static_cast<std::uint16_t>(run);
        }
    }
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

    const Span span{destLeft, destTop, screenOffset(sourceLeft, sourceTop), sourceLeft, sourceTop, columns, rows};
    if (blend == blendOpaque) {
        stamp(*this, span, Opaque{});
    } else if (blend == blendAdditive) {
        stamp(*this, span, Additive{});
    } else {
        stamp(*this, span, WeightedMix{blend});
    }
}

namespace {

// Is any of level columns [first, last) of one row ground? Rows off the picture are ground; the columns
// lie in it. Whole words of the ground bits at a time.
bool groundInRow(const LevelMap& map, int row, int first, int last) {
    if (first >= last) return false;
    if (row < 0 || row >= LevelMap::height) return true;
    const std::uint64_t* words = map.groundBits.get() + static_cast<std::size_t>(row) * LevelMap::groundWordsPerRow;
    const int lastBit = last - 1;
    for (int w = first / 64; w <= lastBit / 64; ++w) {
        std::uint64_t bits = words[w];
        if (w == first / 64) bits &= ~std::uint64_t{0} << (first % 64);
        if (w == lastBit / 64) bits &= ~std::uint64_t{0} >> (63 - lastBit % 64);
        if (bits != 0) return true;
    }
    return false;
}

// Is any of rows [first, last) of one level column ground? The column lies in the picture.
bool groundInColumn(const LevelMap& map, int column, long long first, long long last) {
    if (first >= last) return false;
    if (first < 0 || last > LevelMap::height) return true;
    for (auto row = static_cast<int>(first); row < last; ++row) {
        if (groundBitAt(map, column, row)) return true;
    }
    return false;
}

}  // namespace

bool SpriteSheet::touchesTerrain(TerrainSide side) const {
    // The level's left and right edges count as ground, so every column tested below lies in the picture.
    if (static_cast<long long>(x) + frameWidth + 1 >= LevelMap::width || x <= 2) return true;
    const LevelMap& map = *game.levelMap;
    // Read from the ground bits, which every write that turns air into ground or back keeps up to date:
    // a fighter's four sides cost a few words instead of a column of picture rows far apart.
    const long long top = static_cast<long long>(y) - frameHeight;
    switch (side) {
        case TerrainSide::Above:
            // Clamped only to one row beyond either end: off the picture it stays.
            return groundInRow(map, static_cast<int>(std::clamp(top - 1, -1LL, static_cast<long long>(LevelMap::height))),
                               x + 1, x + frameWidth);
        case TerrainSide::Below:
            return groundInRow(map, y, x + 1, x + frameWidth);
        case TerrainSide::Right:
            return groundInColumn(map, x + frameWidth + 1, top + 1, y);
        case TerrainSide::Left:
            return groundInColumn(map, x - 2, top + 1, y);
    }
    return false;
}
