/*
 * Darkens a rectangle of the current view in place, then writes the player's name and one row per
 * control slot, action on the left and binding on the right. The darkening comes first so that the
 * text keeps its full brightness, and it adds up if repeated on the same picture.
 */
#include "match/key_card.h"

#include <iterator>

#include "input/controls.h"
#include "input/input_devices.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "world/game_font.h"

namespace {

constexpr int cardLeft = 10;
constexpr int cardTop = 20;
constexpr int cardRight = 310;
constexpr int cardBottom = 180;
constexpr int textLeft = 20;
constexpr int keyLeft = 180;
constexpr int firstLine = 43;
constexpr int lineHeight = 21;

// Quarter brightness behind the text, so it reads over any ground.
void darken() {
    const PixelRows view = viewRows();
    for (int y = cardTop; y < cardBottom; ++y) {
        std::uint8_t* row = view.at(cardLeft, y);
        // Three bytes a pixel, 900 a row; a byte of 200 becomes 50.
        for (int i = 0; i < 3 * (cardRight - cardLeft); ++i) row[i] = static_cast<std::uint8_t>(row[i] >> 2);
    }
}

}  // namespace

void drawKeyCard(const HumanDevice& device, const Controls& controls, const char* player) {
    darken();
    GameFont& font = *game.gameFont;
    font.drawText(player, textLeft, firstLine, GameFont::letterWidth);
    int bottom = firstLine;
    for (int slot = 0; slot < static_cast<int>(std::size(controlSlots)); ++slot) {
        bottom += lineHeight;
        font.drawText(controlSlots[slot].name, textLeft, bottom, GameFont::letterWidth);
        font.drawText(shownBinding(device, controls, slot), keyLeft, bottom, GameFont::letterWidth);
    }
}
