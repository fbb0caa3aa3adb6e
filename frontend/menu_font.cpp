#include "frontend/menu_font.h"

#include <cstring>

namespace {

constexpr int glyphWidth = 20;
constexpr int glyphHeight = 50;
constexpr const char* figures = "0123456789.:-";

}  // namespace

MenuFont::MenuFont(const std::string& path) : sprite(glyphWidth, glyphHeight, path, 0) {}

void MenuFont::drawText(const char* text, int x, int y, Image& canvas, int highlighted) {
    sprite.y = y;
    for (int i = 0; text[i] != '\0'; ++i) {
        const int left = x + glyphWidth * i;
        if (left >= canvas.width) return;
        // Letters in the first pair of rows, figures in the second; anything else takes its place but
        // draws nothing.
        const char c = text[i];
        const char* figure = c != '\0' ? std::strchr(figures, c) : nullptr;
        if (c >= 'a' && c <= 'z') {
            sprite.row = highlighted;
            sprite.column = c - 'a';
        } else if (figure) {
            sprite.row = 2 + highlighted;
            sprite.column = static_cast<int>(figure - figures);
        } else {
            continue;
        }
        sprite.x = left;
        sprite.draw(canvas, 0);
    }
}
