#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/image.h"

enum class TerrainSide { Above = 0, Right = 1, Below = 2, Left = 3 };

// A 320 x 200 picture cut into equal frames: the stamp that draws every sprite into the screen and the
// rectangle that tests the terrain. Position (x, y) is the bottom-left anchor: y is the row below it.
class SpriteSheet {
public:
    static constexpr int blendOpaque = 0;
    static constexpr int blendAdditive = -1;

    // Throws DynamicError "could not load image PATH".
    SpriteSheet(int frameWidth, int frameHeight, const std::string& path);

    // Finds the non-black runs again; after a change to picture's pixels (done once at load).
    void findRuns();

    // Draws the current frame at screen position (x, y), clipped to the view, black transparent.
    void draw() const { drawFrame(x, y, frameColumn, frameRow); }
    // The same for any frame at any place, leaving the sheet's own position alone: what a view draws
    // is then only pixels, and the match state stays as its simulation left it.
    void drawFrame(int left, int bottom, int column, int row) const;
    // Is there ground just beyond this side of the rectangle at level position (x, y)?
    bool touchesTerrain(TerrainSide side) const;

    int frameWidth;
    int frameHeight;
    int x = 0;
    int y = 0;
    int blend = blendOpaque;
    int frameColumn = 0;
    int frameRow = 0;
    double animPhase = 0.0;
    Image picture;
    // Columns [start, end) of one sheet row that are not black: what a draw copies, run by run.
    struct Run {
        std::uint16_t start;
        std::uint16_t end;
    };
    std::vector<Run> runs;                 // row by row, left to right
    std::array<int, 201> firstRunOfRow{};  // row r's runs are [firstRunOfRow[r], firstRunOfRow[r + 1])
    // Where a draw's runs start, whatever its frame width: entry [r * blocksPerRow + column / runBlock] is row
    // r's first run that ends beyond column runBlock * (column / runBlock), so at most a few are skipped.
    static constexpr int runBlock = 8;
    static constexpr int blocksPerRow = 320 / runBlock;
    std::vector<std::uint16_t> firstRunOfBlock;
};
