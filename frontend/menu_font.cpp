/*
 * Draws text by moving one shared sprite from glyph to glyph, setting its cell and position before
 * each draw.
 */
#include "frontend/menu_font.h"

#include "shell/glyphs.h"

namespace {

constexpr int glyphWidth = 20;
constexpr int glyphHeight = 50;
constexpr int extraRow = 2;  // then its highlighted row

}  // namespace

MenuFont::MenuFont(const std::string& path) : sprite(glyphWidth, glyphHeight, path, 0) {}

void MenuFont::drawText(const char* text, int x, int y, Image& canvas, int highlighted) {
    sprite.y = y;
    for (int i = 0; text[i] != '\0'; ++i) {
        const int left = x + glyphWidth * i;
        // Later glyphs would lie still further right, so the rest of the text is dropped.
        if (left >= canvas.width) return;
        // A character without a glyph takes its place but draws nothing.
        const char c = text[i];
        if (c >= 'a' && c <= 'z') {
            sprite.row = highlighted;
            sprite.column = c - 'a';
        } else if (extraGlyphCell(c) >= 0) {
            // With highlighted as 0 or 1 this gives row 2 or 3, below the two letter rows.
            sprite.row = extraRow + highlighted;
            sprite.column = extraGlyphCell(c);
        } else {
            continue;
        }
        sprite.x = left;
        sprite.draw(canvas, 0);
    }
}
