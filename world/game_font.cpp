/*
 * Draws glyphs from one picture sheet along two paths. drawText and drawNumber set the sheet's
 * cell width and row and place each glyph through drawGlyph, while drawTextOn copies pixels itself
 * onto a given canvas and leaves the sheet's state alone. Both text paths find their cells through
 * textGlyph.
 */
#include "world/game_font.h"

#include <algorithm>
#include <cstdint>

#include "shell/glyphs.h"

namespace {

constexpr int digitRow = 0;
constexpr int letterRow = 1;
constexpr int extraRow = 2;
constexpr int minusColumn = 10;
constexpr int largestShown = 999;

}  // namespace

// The frame width starts at 0, which drawGlyph refuses, so a width must be set before each first
// glyph.
GameFont::GameFont(const std::string& path, int height) : sheet(0, height, path), height(height) {}

void GameFont::drawText(const char* text, int x, int y, int width) {
    sheet.frameWidth = width;
    for (int i = 0; text[i] != '\0'; ++i) {
        int column = 0;
        if (textGlyph(text[i], sheet.frameRow, column)) drawGlyph(column, x + width * i, y);
    }
}

void GameFont::drawTextOn(const PixelRows& canvas, const char* text, int x, int y) const {
    const Image& glyphs = sheet.picture;
    for (int i = 0; text[i] != '\0'; ++i) {
        int row = 0;
        int column = 0;
        if (!textGlyph(text[i], row, column)) continue;
        // The whole cell is checked here, so the pixel loops only clip against the canvas: column
        // 3 needs a sheet at least 40 pixels wide.
        if ((column + 1) * letterWidth > glyphs.width || (row + 1) * height > glyphs.height) continue;
        const int left = x + letterWidth * i;
        for (int dy = 0; dy < height; ++dy) {
            const int cy = y - height + dy;
            if (cy < 0 || cy >= canvas.height) continue;
            const std::size_t sourceRow = static_cast<std::size_t>(row * height + dy) * glyphs.width;
            const std::uint8_t* source = glyphs.bytes.get() + 3 * (sourceRow + column * letterWidth);
            std::uint8_t* target = canvas.at(0, cy);
            for (int dx = 0; dx < letterWidth; ++dx, source += 3) {
                const int cx = left + dx;
                // Pure black in the sheet is transparent; the canvas shows through.
                if (cx < 0 || cx >= canvas.width || (source[0] | source[1] | source[2]) == 0) continue;
                std::copy_n(source, 3, target + 3 * cx);
            }
        }
    }
}

bool GameFont::textGlyph(char c, int& row, int& column) {
    if (c >= 'a' && c <= 'z') {
        row = letterRow;
        column = c - 'a';
        return true;
    }
    row = extraRow;
    column = extraGlyphCell(c);
    return column >= 0;
}

// Four cells wide, the first kept for the minus: -42 at width 10 puts the minus at x, then 0, 4
// and 2 at x + 10, x + 20 and x + 30.
void GameFont::drawNumber(int value, int x, int y, int width) {
    sheet.frameWidth = width;
    sheet.frameRow = digitRow;
    if (value < 0) drawGlyph(minusColumn, x, y);
    // Three places: larger values show as 999 rather than reach past the digits.
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    const int v = static_cast<int>(std::min<long long>(magnitude, largestShown));
    drawGlyph(v / 100, x + width, y);
    drawGlyph(v % 100 / 10, x + 2 * width, y);
    drawGlyph(v % 10, x + 3 * width, y);
}

void GameFont::drawGlyph(int column, int x, int y) {
    // A width that would put the glyph beyond the sheet draws nothing.
    const int w = sheet.frameWidth;
    if (w <= 0 || (column + 1) * w > sheet.picture.width) return;
    if ((sheet.frameRow + 1) * sheet.frameHeight > sheet.picture.height) return;
    sheet.frameColumn = column;
    sheet.x = x;
    sheet.y = y;
    sheet.draw();
}
