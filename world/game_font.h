#pragma once

#include <string>

#include "world/sprite_sheet.h"

// The in-match text: digits and a minus in glyph row 0 (numbers), letters a to z in row 1, and in row 2
// the digits and signs that texts use, at the letters' width.
class GameFont {
public:
    // Throws DynamicError "could not load image PATH".
    GameFont(const std::string& path, int height);

    // Character i at column x + width * i, bottom on row y - 1; characters without a glyph keep their place.
    void drawText(const char* text, int x, int y, int width);
    // An optional minus and exactly three digits.
    void drawNumber(int value, int x, int y, int width);

    // Text at the letters' width on any picture (a menu canvas, a composed frame), cut at its edges.
    void drawTextOn(Image& canvas, const char* text, int x, int y) const { drawTextOn(canvas.rows(), text, x, y); }
    void drawTextOn(const PixelRows& canvas, const char* text, int x, int y) const;

    // The glyph cell (row, column) of a text character at the letters' width; false when it has none.
    static bool textGlyph(char c, int& row, int& column);
    static constexpr int letterWidth = 10;

    SpriteSheet sheet;
    int height;

private:
    void drawGlyph(int column, int x, int y);
};
