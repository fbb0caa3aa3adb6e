#include "frontend/menu_font.h"

namespace {

constexpr int glyphWidth = 20;
constexpr int glyphHeight = 50;

}  // namespace

MenuFont::MenuFont(const std::string& path) : sprite(glyphWidth, glyphHeight, path, 0) {}

void MenuFont::drawText(const char* text, int x, int y, Image& canvas, int highlighted) {
    sprite.row = highlighted;
    sprite.y = y;
    for (int i = 0; text[i] != '\0'; ++i) {
        const int left = x + glyphWidth * i;
        if (left >= canvas.width) return;
        // The picture has glyphs for a to z only; anything else takes its place but draws nothing.
        if (text[i] < 'a' || text[i] > 'z') continue;
        sprite.column = text[i] - 'a';
        sprite.x = left;
        sprite.draw(canvas, 0);
    }
}
