#include "frontend/key_legend.h"

#include <algorithm>
#include <string>

#include "fighters/controls.h"
#include "input/key_names.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "world/game_font.h"

namespace {

constexpr int glyphWidth = 10;
constexpr int glyphHeight = 21;
constexpr int lineHeight = 21;
constexpr int keyColumn = 60;  // after the short action names

void drawGlyph(Image& canvas, const Image& sheet, int row, int column, int x, int y) {
    for (int dy = 0; dy < glyphHeight; ++dy) {
        const int cy = y - glyphHeight + dy;
        if (cy < 0 || cy >= canvas.height) continue;
        for (int dx = 0; dx < glyphWidth; ++dx) {
            const int cx = x + dx;
            if (cx < 0 || cx >= canvas.width) continue;
            const std::uint8_t* source =
                sheet.bytes.get() + 3 * (static_cast<std::size_t>(row * glyphHeight + dy) * sheet.width +
                                         column * glyphWidth + dx);
            if ((source[0] | source[1] | source[2]) == 0) continue;
            std::copy_n(source, 3, canvas.bytes.get() + 3 * (static_cast<std::size_t>(cy) * canvas.width + cx));
        }
    }
}

void drawPlayerKeys(Image& canvas, const char* player, const Controls& controls, int x, int bottom) {
    drawSmallText(canvas, player, x, bottom);
    for (const ControlSlot& slot : controlSlots) {
        bottom += lineHeight;
        drawSmallText(canvas, slot.shortName, x, bottom);
        drawSmallText(canvas, shownKeyName(controls.*slot.slot), x + keyColumn, bottom);
    }
}

}  // namespace

void drawSmallText(Image& canvas, const char* text, int x, int y) {
    if (!game.gameFont) return;
    const Image& sheet = game.gameFont->sheet.picture;
    for (int i = 0; text[i] != '\0'; ++i) {
        int row = 0;
        int column = 0;
        if (!GameFont::textGlyph(text[i], row, column)) continue;
        if ((column + 1) * glyphWidth > sheet.width || (row + 1) * glyphHeight > sheet.height) continue;
        drawGlyph(canvas, sheet, row, column, x + glyphWidth * i, y);
    }
}

void drawKeyLegend(Image& canvas, int x, int top) {
    if (!game.gameFont || !game.controls1 || !game.controls2) return;
    const int block = lineHeight * (1 + static_cast<int>(std::size(controlSlots)));
    drawPlayerKeys(canvas, "player one", *game.controls1, x, top + lineHeight);
    drawPlayerKeys(canvas, "player two", *game.controls2, x, top + lineHeight + block + lineHeight / 2);
}
