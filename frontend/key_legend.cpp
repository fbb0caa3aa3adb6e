/*
 * Draws a block of text for each player, one under the other, with the bindings read afresh on
 * each call. Each player's current device decides the title and which bindings are shown.
 */
#include "frontend/key_legend.h"

#include <iterator>
#include <string>

#include "input/controls.h"
#include "input/input_devices.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "world/game_font.h"

namespace {

constexpr int lineHeight = 21;
constexpr int keyColumn = 60;  // after the short action names

void drawPlayerKeys(Image& canvas, int human, const Controls& controls, int x, int bottom) {
    const GameFont& font = *game.gameFont;
    const HumanDevice& device = game.devices->humans[human];
    const std::string title = std::string(playerNames[human]) + (device.usesPad ? " pad" : "");
    font.drawTextOn(canvas, title.c_str(), x, bottom);
    for (int slot = 0; slot < static_cast<int>(std::size(controlSlots)); ++slot) {
        bottom += lineHeight;
        font.drawTextOn(canvas, controlSlots[slot].shortName, x, bottom);
        font.drawTextOn(canvas, shownBinding(device, controls, slot), x + keyColumn, bottom);
    }
}

}  // namespace

void drawKeyLegend(Image& canvas, int x, int top) {
    // The blocks below dereference all three, so nothing is drawn until they are all set.
    if (!game.gameFont || !game.controls1 || !game.controls2) return;
    // A title and six lines make 7 * 21 = 147 pixels. With top at 0 the titles stand at 21 and
    // 178, half a line of extra space between the blocks.
    const int block = lineHeight * (1 + static_cast<int>(std::size(controlSlots)));
    drawPlayerKeys(canvas, 0, *game.controls1, x, top + lineHeight);
    drawPlayerKeys(canvas, 1, *game.controls2, x, top + lineHeight + block + lineHeight / 2);
}
