#pragma once

#include <string>

#include "world/sprite_sheet.h"

// The in-match text: digits and a minus in glyph row 0, letters a to z in row 1.
class GameFont {
public:
    // Throws DynamicError "could not load image PATH".
    GameFont(const std::string& path, int height);

    // Character i at column x + width * i, bottom on row y - 1; characters without a glyph keep their place.
    void drawText(const char* text, int x, int y, int width);
    // An optional minus and exactly three digits.
    void drawNumber(int value, int x, int y, int width);

    SpriteSheet sheet;
    int height;

private:
    void drawGlyph(int column, int x, int y);
};
