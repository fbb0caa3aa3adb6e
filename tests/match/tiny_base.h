#pragma once

// A tiny base/ in a scratch folder that the test runs in: both lists, eight skins of their own colours,
// one level with two spawn points and a shotgun, the item, weapon and effect sheets and a blocky font.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "support/fixtures.h"

inline constexpr Rgb leftAir{90, 0, 0};
inline constexpr Rgb rightAir{0, 0, 90};
inline constexpr Rgb floorGround{200, 200, 200};
inline constexpr Rgb fontInk{255, 255, 255};
inline constexpr int floorRow = 600;  // first ground row of the terrain

// Dark red air on the left half, dark blue air on the right, ground from picture row 200 down.
inline Rgb splitArena(int x, int y) {
    if (y >= floorRow / 3) return floorGround;
    return x < 256 ? leftAir : rightAir;
}

inline Rgb skinColour(int skin) { return Rgb{static_cast<std::uint8_t>(20 + 25 * skin), 220, 60}; }

inline const char* const arenaDescription =
    "base/maps/arena.bmp\n"
    "3\n"
    "west 0 20 190 0\n"
    "east 0 490 190 0\n"
    "shotgun 3 256 190 0\n";

class TinyBase {
public:
    explicit TinyBase(const std::function<Rgb(int, int)>& level = splitArena) {
        for (const char* folder : {"base/maps", "base/skins", "base/effects", "base/gfx"}) {
            std::filesystem::create_directories(folder);
        }
        writeBmp("base/preview.bmp", 320, 200, Rgb{50, 50, 50});
        writeBmp("base/maps/arena.bmp", 512, 384, level);
        dir.write("base/maps/arena.txt", arenaDescription);
        dir.write("base/maps/maps.txt", "1\narena base/preview.bmp base/maps/arena.txt\n");
        std::string skins = "8\n";
        for (int skin = 0; skin < 8; ++skin) {
            const std::string name = skinName(skin);
            const std::string sheet = "base/skins/" + name + ".bmp";
            writeBmp(sheet, 320, 200, skinColour(skin));
            dir.write("base/skins/" + name + ".txt", name + " " + sheet + " base/skins/jump.wav\n");
            skins += name + " base/preview.bmp base/skins/" + name + ".txt\n";
        }
        dir.write("base/skins/skins.txt", skins);
        writeBmp("base/effects/items.bmp", 320, 200, Rgb{120, 120, 120});
        writeBmp("base/effects/weaps.bmp", 320, 200, Rgb{230, 230, 0});
        writeBmp("base/effects/effect.bmp", 320, 200, Rgb{0, 140, 255});
        writeBmp("base/gfx/police.bmp", 320, 200, fontInk);
    }
    TinyBase(const TinyBase&) = delete;
    TinyBase& operator=(const TinyBase&) = delete;

    static std::string skinName(int skin) {
        static const char* const names[] = {"alpha", "bravo",   "charlie", "delta",
                                            "echo",  "foxtrot", "golf",    "hotel"};
        return names[skin];
    }

    ScratchDir dir;

private:
    WorkingFolder inScratch{dir.file("")};
};
