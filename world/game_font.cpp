#include "world/game_font.h"

#include <algorithm>

#include "shell/glyphs.h"

namespace {

constexpr int digitRow = 0;
constexpr int letterRow = 1;
constexpr int extraRow = 2;
constexpr int minusColumn = 10;
constexpr int largestShown = 999;

}  // namespace

GameFont::GameFont(const std::string& path, int height) : sheet(0, height, path), height(height) {}

void GameFont::drawText(const char* text, int x, int y, int width) {
    sheet.frameWidth = width;
    for (int i = 0; text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c >= 'a' && c <= 'z') {
            sheet.frameRow = letterRow;
            drawGlyph(c - 'a', x + width * i, y);
        } else if (extraGlyphCell(c) >= 0) {
            sheet.frameRow = extraRow;
            drawGlyph(extraGlyphCell(c), x + width * i, y);
        }
    }
}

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
