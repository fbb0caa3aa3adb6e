#pragma once

// A small level with a floor, a wall and a low ceiling, and the match objects a fighter needs.
#include <memory>
#include <string>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/player.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "support/fixtures.h"
#include "world/item_set.h"
#include "world/level_map.h"

namespace level {
// Level pixels (the picture is enlarged three times).
constexpr int floorRow = 900;
constexpr int wallLeft = 600;
constexpr int wallRight = 629;
constexpr int wallTop = 750;
constexpr int ceilingLeft = 1200;
constexpr int ceilingRight = 1349;
constexpr int ceilingTop = 780;
constexpr int ceilingBottom = 812;
}  // namespace level

inline Rgb levelColour(int sx, int sy) {
    const Rgb ground{255, 255, 255};
    const int x = 3 * sx;
    const int y = 3 * sy;
    if (y >= level::floorRow) return ground;
    if (x >= level::wallLeft && x <= level::wallRight && y >= level::wallTop) return ground;
    const bool underCeiling = x >= level::ceilingLeft && x <= level::ceilingRight;
    if (underCeiling && y >= level::ceilingTop && y <= level::ceilingBottom) return ground;
    return Rgb{};
}

// Each skin frame has its own colour, never black: green tells the column, red the row.
inline Rgb skinColour(int px, int py) {
    return Rgb{static_cast<std::uint8_t>(40 + 40 * (py / 40)), static_cast<std::uint8_t>(5 + 10 * (px / 25)),
               1};
}

inline Rgb weaponColour(int px, int py) {
    return Rgb{200, static_cast<std::uint8_t>(5 + 10 * (px / 20)),
               static_cast<std::uint8_t>(5 + 10 * (py / 10))};
}

class FighterLevel {
public:
    FighterLevel() {
        writeBmp(dir.file("level.bmp"), 512, 384, levelColour);
        writeBmp(dir.file("skin.bmp"), 320, 200, skinColour);
        writeBmp(dir.file("weaps.bmp"), 320, 200, weaponColour);
        writeBmp(dir.file("items.bmp"), 320, 200, Rgb{0, 0, 90});
        fillPixelTables();
        game.screen = std::make_unique<Image>(320, 200);
        game.levelMap = std::make_unique<LevelMap>(dir.file("level.bmp"));
        game.soundBank = std::make_unique<SoundBank>();
        game.arsenal = std::make_unique<Arsenal>(dir.file("weaps.bmp"));
        game.items = std::make_unique<ItemSet>(dir.file("items.bmp"));
        game.speedFactor = 1.0f;
        game.verticalFactor = 2.0f;
        game.nextPlayerId = 0;
    }
    ~FighterLevel() {
        game.items.reset();
        game.arsenal.reset();
        game.soundBank.reset();
        game.levelMap.reset();
        game.screen.reset();
    }

    // A two-line skin file: the name, then the sheet and the sample.
    std::string skinFile() const {
        return dir.write("tester.txt", "tester\n" + dir.file("skin.bmp") + " " + dir.file("jump.wav") + "\n");
    }

    std::unique_ptr<Player> fighterAt(float x, float y) const {
        auto fighter = std::make_unique<Player>(skinFile());
        fighter->x = x;
        fighter->y = y;
        return fighter;
    }

    ScratchDir dir;
};
