#include "tools/assets/weapon_art.h"

#include <array>
#include <map>
#include <string>

namespace {

using Rows = std::array<const char*, 10>;
using Palette = std::map<char, Colour>;

// Shared by every weapon; each adds its own accent colours.
const Palette metal{
    {'k', rgb(18, 18, 24)},    {'d', rgb(58, 62, 74)},  {'m', rgb(112, 120, 136)}, {'l', rgb(176, 184, 200)},
    {'w', rgb(236, 240, 250)}, {'b', rgb(104, 60, 28)}, {'B', rgb(156, 98, 48)},
};

struct WeaponArt {
    Rows rows;
    Palette accents;
};

// clang-format off
const std::array<WeaponArt, 10> weaponArt{{
    // gun: a compact pistol
    {{
      "....................",
      "....................",
      "..kkkkkkkkkkkkk.....",
      "..kwllllllllllkk....",
      "..kmmmmmmmmmmmmk....",
      "..kdddkdkkkkkkk.....",
      "..kbBdkk............",
      "..kbBk..............",
      "..kbbk..............",
      "...kk..............."},
     {}},
    // shotgun: two long barrels over a wooden stock
    {{
      "....................",
      "kkkk................",
      "kBBBkkkkkkkkkkkkkkkk",
      "kBbbkllllllllllllllk",
      "kbbbkddddddddddddddk",
      "kbbbkmllllllllllllwk",
      ".kkbbkkkkkkkkkkkkkkk",
      "...kbk.kBBBBk.......",
      "...kbk..kkkk........",
      "....k..............."},
     {}},
    // digigun: a chunky blue body with a read-out and a round emitter
    {{
      "....................",
      "...kkkkkkkkk........",
      "..kAAAAAAAAAkkk..kk.",
      "..kAaggagaAAAAAkkgk.",
      "..kAaaaaaaAAAAAAkgwk",
      "..kAAAAAAAAAAAAkkgk.",
      "..kkdkkkkkkkkkk..kk.",
      "...kdk..............",
      "...kdk..............",
      "....k..............."},
     {{'A', rgb(64, 124, 226)}, {'a', rgb(28, 56, 130)}, {'g', rgb(130, 255, 150)}}},
    // plasmagun: a sleek casing over glowing cyan cells
    {{
      "....................",
      "..kkkkkkkkkkkkkkk...",
      "..kmllllllllllllkk..",
      "..kdGgGgGgGgGgGdkgk.",
      "..kmmmmmmmmmmmmmkGGk",
      "..kkdkkkkkkkkkkkkgk.",
      "...kdk.........kk...",
      "...kdk..............",
      "...kkk..............",
      "...................."},
     {{'G', rgb(170, 255, 255)}, {'g', rgb(40, 190, 224)}}},
    // mini launcher: a short fat olive tube
    {{
      "....................",
      "...kkkkkkkkkkkkkk...",
      "..kAlllAAAAAAAAAkkk.",
      "..kAAAAAAAAAAAAAkddk",
      "..kaAAAAAAAAAAAAkd.k",
      "..kaaaaaaaaaaaaakddk",
      "..kkkdkkkkkkkkkkkkk.",
      "...kddk.............",
      "...kddk.............",
      "....kk.............."},
     {{'A', rgb(118, 140, 64)}, {'a', rgb(70, 86, 36)}}},
    // acidgun: a bubbling green tank over a thin nozzle
    {{
      ".....kkkkk..........",
      "....kGgggGk.........",
      "....kgGwggk.........",
      "..kkkkkkkkkkkkkkk...",
      "..kmmmmmmmmmmmmmkkkk",
      "..kdddddddddddddkGGk",
      "..kkdkkkkkkkkkkkkkkk",
      "...kdk..............",
      "...kdk..............",
      "....k..............."},
     {{'G', rgb(176, 255, 64)}, {'g', rgb(84, 184, 30)}}},
    // railgun: a long slim barrel of two rails with violet light between
    {{
      "....................",
      "..kkkkkkkkkkkkkkkkkk",
      "..kllllllllllllllllk",
      "..kdPpPpPpPpPpPpPpPk",
      "..kllllllllllllllllk",
      "..kkdkkkkkkkkkkkkkkk",
      "...kdk...kBk........",
      "...kdk....k.........",
      "....k...............",
      "...................."},
     {{'P', rgb(226, 160, 255)}, {'p', rgb(140, 62, 220)}}},
    // bomb launcher: a wide orange bore over a drum magazine
    {{
      "....................",
      "..kkkkkkkkkkkkkkkkk.",
      ".kAAAAAAAAAAAAAAAAAk",
      ".kAlAAkkkkkAAAAAAkkk",
      ".kAAAkaaaaakAAAAAk.k",
      ".kaaakaaaaakaaaaakkk",
      "..kkkkaaaaakkkkkkk..",
      "...kdkkkkkk.........",
      "...kdk..............",
      "....k..............."},
     {{'A', rgb(236, 136, 34)}, {'a', rgb(150, 70, 20)}}},
    // rocket launcher: a long tube with a red band and the warhead showing
    {{
      "....................",
      "kkkkkkkkkkkkkkkkkk..",
      "kmllllllllRRllllmkk.",
      "kmmmmmmmmmRrmmmmmkWk",
      "kddddddddrrddddddkRR",
      "kkkkkdkkkkkkkkkkkkk.",
      "....kdk.kk..........",
      "....kdk.............",
      ".....k..............",
      "...................."},
     {{'R', rgb(232, 52, 40)}, {'r', rgb(140, 24, 20)}, {'W', rgb(250, 250, 240)}}},
    // lazer gun: a white body with fins and a red lens
    {{
      "....................",
      "....kkk.............",
      "...kwwwkkkkkkkk.....",
      "..kwllllllllllwkkk..",
      "..kllRRRRRRRRRllkRk.",
      "..kmmmmmmmmmmmmmkRRk",
      "..kkdkkkkkkkkkkkkkk.",
      "...kdk...kk.........",
      "...kdk..............",
      "....k..............."},
     {{'R', rgb(255, 64, 60)}}},
}};
// clang-format on

Picture fromRows(const Rows& rows, const Palette& accents) {
    Picture picture(20, 10);
    for (int y = 0; y < 10; ++y) {
        const std::string row = rows[y];
        for (int x = 0; x < 20 && x < static_cast<int>(row.size()); ++x) {
            const char c = row[x];
            if (auto a = accents.find(c); a != accents.end())
                picture.set(x, y, a->second);
            else if (auto m = metal.find(c); m != metal.end())
                picture.set(x, y, m->second);
        }
    }
    return picture;
}

// Projectiles: hot cores with tails behind them (to the left when flying right).
// clang-format off
const std::array<WeaponArt, 5> projectileArt{{
    // shells: a yellow slug with a tracer
    {{
      "....................",
      "....................",
      "....................",
      "........ooyYYWk.....",
      "....oooooyYYWWk.....",
      "........ooyYYWk.....",
      "....................",
      "....................",
      "....................",
      "...................."},
     {{'o', rgb(200, 90, 20)},
      {'y', rgb(255, 190, 40)},
      {'Y', rgb(255, 240, 120)},
      {'W', rgb(255, 255, 230)},
      {'k', rgb(120, 70, 20)}}},
    // digis: a blue-green spinning orb
    {{
      "....................",
      "....................",
      ".........cCCc.......",
      "....ccc.cCWWCc......",
      "..cc...cCWWWWCc.....",
      "....ccc.cCWWCc......",
      ".........cCCc.......",
      "....................",
      "....................",
      "...................."},
     {{'c', rgb(20, 140, 170)}, {'C', rgb(70, 230, 220)}, {'W', rgb(220, 255, 250)}}},
    // nails: a spiked green dart
    {{
      "....................",
      "....................",
      "....................",
      ".....g.g.g..GG......",
      "..gggGGGGGGGGWWk....",
      ".....g.g.g..GG......",
      "....................",
      "....................",
      "....................",
      "...................."},
     {{'g', rgb(70, 170, 30)}, {'G', rgb(170, 255, 70)}, {'W', rgb(240, 255, 200)}, {'k', rgb(60, 90, 20)}}},
    // rockets: a finned rocket on a flame
    {{
      "....................",
      "....................",
      "......kk............",
      "..oyYWklllllllmk....",
      ".oyYYWWkmmmmmmmRRk..",
      "..oyYWklllllllmk....",
      "......kk............",
      "....................",
      "....................",
      "...................."},
     {{'o', rgb(210, 60, 10)},
      {'y', rgb(255, 150, 30)},
      {'Y', rgb(255, 220, 90)},
      {'W', rgb(255, 255, 220)},
      {'R', rgb(220, 40, 30)}}},
    // rails: a long violet streak with a white head
    {{
      "....................",
      "....................",
      "....................",
      "...ppppPPPPPPWWW....",
      "pppPPPPPPWWWWWWWW...",
      "...ppppPPPPPPWWW....",
      "....................",
      "....................",
      "....................",
      "...................."},
     {{'p', rgb(110, 40, 190)}, {'P', rgb(200, 120, 255)}, {'W', rgb(250, 236, 255)}}},
}};
// clang-format on

}  // namespace

Picture weaponPicture(int weapon) {
    return fromRows(weaponArt.at(weapon).rows, weaponArt.at(weapon).accents);
}

Picture projectilePicture(int kind) {
    return fromRows(projectileArt.at(kind).rows, projectileArt.at(kind).accents);
}
