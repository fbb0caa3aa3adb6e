#include "frontend/key_legend.h"

#include <iterator>

#include "fighters/controls.h"
#include "input/key_names.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "world/game_font.h"

namespace {

constexpr int lineHeight = 21;
constexpr int keyColumn = 60;  // after the short action names

void drawPlayerKeys(Image& canvas, const char* player, const Controls& controls, int x, int bottom) {
    const GameFont& font = *game.gameFont;
    font.drawTextOn(canvas, player, x, bottom);
    for (const ControlSlot& slot : controlSlots) {
        bottom += lineHeight;
        font.drawTextOn(canvas, slot.shortName, x, bottom);
        font.drawTextOn(canvas, shownKeyName(controls.*slot.slot), x + keyColumn, bottom);
    }
}

}  // namespace

void drawKeyLegend(Image& canvas, int x, int top) {
    if (!game.gameFont || !game.controls1 || !game.controls2) return;
    const int block = lineHeight * (1 + static_cast<int>(std::size(controlSlots)));
    drawPlayerKeys(canvas, "player one", *game.controls1, x, top + lineHeight);
    drawPlayerKeys(canvas, "player two", *game.controls2, x, top + lineHeight + block + lineHeight / 2);
}
