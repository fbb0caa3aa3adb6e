/*
 * Defines the one game object and fills its lookup tables for pixel offsets and light products.
 */
#include "shell/game_state.h"

GameState game;

void fillPixelTables() {
    PixelTables& t = game.tables;
    for (int y = 0; y < 200; ++y) t.rowStart320[y] = 320 * y;
    for (int i = 0; i < 320 * 200; ++i) t.pixelOffset320[i] = 3 * i;
    for (int y = 0; y < 400; ++y) t.rowStart640[y] = 640 * y;
    for (int i = 0; i < 640 * 400; ++i) t.pixelOffset640[i] = 3 * i;
    for (int i = 0; i < 256; ++i) t.lightScale[i] = i / 255.0;
    for (std::size_t k = 0; k < t.litByte.size(); ++k) {
        for (int v = 0; v < 256; ++v) t.litByte[k][v] = static_cast<std::uint8_t>(v * t.lightScale[k]);
    }
    // Bits are only ever set below, so a refill has to start from zero.
    t.inexactLightRows.fill(0);
    for (int k = 0; k < static_cast<int>(t.litByte.size()); ++k) {
        for (int v = 0; v < 256; ++v) {
            // One differing product marks the whole row: row 10 is bit 2 of byte 1.
            if (t.litByte[k][v] != v * k / 255) t.inexactLightRows[k / 8] |= static_cast<std::uint8_t>(1 << k % 8);
        }
    }
}
