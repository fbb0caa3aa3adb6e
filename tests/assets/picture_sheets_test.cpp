// The item, arsenal and explosion sheets and the menu backdrop, cut the way the game cuts them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "support/generated_pictures.h"

namespace {

// Reads the generated pictures at fixed cell positions and checks their pixels: how much ink a
// cell holds, how far two cells differ, how far ink reaches from a cell's centre, and how bright a
// frame is. The 320 by 200 sheets come through a helper that loads each name once and keeps it
// until the program ends; a std::map never moves its entries, so the references it hands out stay
// valid while other sheets load. The backdrop is loaded on its own and judged by the colour steps
// between neighbouring columns.
const Image& sheet(const char* name) {
    static std::map<std::string, Image> loaded;
    auto found = loaded.find(name);
    if (found == loaded.end())
        found =
            loaded.emplace(name, Image(320, 200, (generatedPictureRoot() / "base/effects" / name).string()))
                .first;
    return found->second;
}

// How far from the cell's centre the farthest ink reaches.
double reachOfFrame(const Image& image, int left, int top) {
    double reach = 0.0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // The half-pixel offset measures from pixel centres to the cell centre at (20, 20), so
            // a corner pixel gives hypot(19.5, 19.5), about 27.6. Pixels whose channels sum to 120
            // or less are ignored, and a frame without brighter ones gives 0.
            const std::uint8_t* p = pixelAt(image, left + x, top + y);
            if (p[0] + p[1] + p[2] > 120) reach = std::max(reach, std::hypot(x + 0.5 - 20, y + 0.5 - 20));
        }
    return reach;
}

// Adds all three colour bytes of the 1600 pixels, so faint glow counts too, with no threshold as
// in the reach above.
long brightnessOfFrame(const Image& image, int left, int top) {
    long sum = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const std::uint8_t* p = pixelAt(image, left + x, top + y);
            sum += p[0] + p[1] + p[2];
        }
    return sum;
}

}  // namespace

TEST(ItemSheet, EveryItemHasAPictureInEveryAnimationRow) {
    // 16 columns of 20 pixels and 5 rows of 40 fill the 320 by 200 sheet exactly.
    for (int column = 0; column < 16; ++column)
        for (int row = 0; row < 5; ++row)
            EXPECT_GT(inkIn(sheet("items.bmp"), 20 * column, 40 * row, 20, 40), 40) << column << ", " << row;
}

TEST(ItemSheet, EveryItemMovesBetweenItsFrames) {
    const Image& items = sheet("items.bmp");
    // Compares animation row 0 with row 2, whose cells start at y 80; one differing pair is enough
    // to show movement.
    for (int column = 0; column < 16; ++column)
        EXPECT_GT(differenceBetween(items, 20 * column, 0, items, 20 * column, 80, 20, 40), 0) << column;
}

TEST(ItemSheet, ItemsStandOnTheBottomRowOfTheirCell) {
    // The game drops an item until its cell's bottom meets the ground.
    for (int column = 0; column < 16; ++column)
        EXPECT_GT(inkIn(sheet("items.bmp"), 20 * column, 39, 20, 1), 8) << column;
}

TEST(ArsenalSheet, ProjectilesAndHeldWeaponsFaceBothWays) {
    const Image& arsenal = sheet("weaps.bmp");
    // Each kind has two strips 10 pixels high, at y 0 and y 10. Ink is counted in the lower one
    // only, and the mirror check ties the upper one to it.
    for (int kind = 0; kind < 5; ++kind) {
        EXPECT_GT(inkIn(arsenal, 20 * kind, 10, 20, 10), 10) << kind;
        EXPECT_TRUE(mirrorsEachOther(arsenal, 20 * kind, 0, 20 * kind, 10, 20, 10)) << kind;
    }
    // Weapons use the same layout further down: strips at y 20 and y 30, ten columns wide.
    for (int weapon = 0; weapon < 10; ++weapon) {
        EXPECT_GT(inkIn(arsenal, 20 * weapon, 30, 20, 10), 30) << weapon;
        EXPECT_TRUE(mirrorsEachOther(arsenal, 20 * weapon, 20, 20 * weapon, 30, 20, 10)) << weapon;
    }
}

TEST(ArsenalSheet, EveryWeaponLooksDifferentFromEveryOther) {
    const Image& arsenal = sheet("weaps.bmp");
    // Starting b after a visits each of the 45 pairs once and never compares a weapon with itself,
    // which would give no difference.
    for (int a = 0; a < 10; ++a)
        for (int b = a + 1; b < 10; ++b)
            EXPECT_GT(differenceBetween(arsenal, 20 * a, 30, arsenal, 20 * b, 30, 20, 10), 40)
                << a << " and " << b;
}

TEST(ArsenalSheet, AWeaponFacingRightHasItsGripWhereTheHandIs) {
    // Drawn at the fighter's x + 20, the first columns of the weapon overlap the outstretched hand.
    const Image& arsenal = sheet("weaps.bmp");
    for (int weapon = 0; weapon < 10; ++weapon)
        EXPECT_GT(inkIn(arsenal, 20 * weapon, 30, 6, 10), 5) << weapon;
}

TEST(EffectSheet, EveryExplosionHasEightFramesThatFadeOut) {
    const Image& effects = sheet("effect.bmp");
    for (int kind = 0; kind < 5; ++kind) {
        for (int frame = 0; frame < 8; ++frame) EXPECT_GT(inkIn(effects, 40 * frame, 40 * kind, 40, 40), 10);
        // Frame 7 starts at x 280 and frame 2 at x 80. If frame 2 sums to 90000, the last frame
        // must stay below 30000.
        EXPECT_LT(brightnessOfFrame(effects, 280, 40 * kind), brightnessOfFrame(effects, 80, 40 * kind) / 3)
            << kind;
    }
}

TEST(EffectSheet, StrongerKindsMakeBiggerExplosions) {
    const Image& effects = sheet("effect.bmp");
    double previous = 0.0;
    for (int kind = 0; kind < 5; ++kind) {
        // The widest of all eight frames counts, so it doesn't matter in which frame an explosion
        // peaks. A kind reaching 12.0 pixels forces the next one past 13.0.
        double widest = 0.0;
        for (int frame = 0; frame < 8; ++frame)
            widest = std::max(widest, reachOfFrame(effects, 40 * frame, 40 * kind));
        EXPECT_GT(widest, previous + 1.0) << kind;
        previous = widest;
    }
}

TEST(EffectSheet, ExplosionsStayInsideTheirCells) {
    // A cell's border rows and columns are black, so no frame bleeds into its neighbours.
    const Image& effects = sheet("effect.bmp");
    for (int kind = 0; kind < 5; ++kind)
        for (int frame = 0; frame < 8; ++frame) {
            EXPECT_EQ(inkIn(effects, 40 * frame, 40 * kind, 40, 1), 0);
            EXPECT_EQ(inkIn(effects, 40 * frame, 40 * kind, 1, 40), 0);
        }
}

TEST(MenuBackdrop, ItsRightEdgeRunsOnIntoItsLeftEdge) {
    // The menus blend it with a copy shifted sideways and wrapped, so the wrap must not show as a seam.
    const Image backdrop(640, 400, (generatedPictureRoot() / "base/gfx/menu/main.bmp").string());
    // Mean colour difference per row between two columns, with the three channels added together.
    auto step = [&](int x0, int x1) {
        double sum = 0;
        for (int y = 0; y < 400; ++y)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(pixelAt(backdrop, x0, y)[c] - pixelAt(backdrop, x1, y)[c]);
        return sum / 400;
    };
    double typical = 0;
    // Samples x = 0, 16, ... 624, which is 40 neighbouring pairs and matches the divisor below.
    // Change the stride and the divisor together.
    for (int x = 0; x < 639; x += 16) typical += step(x, x + 1);
    typical /= 40;
    // Column 639 meets column 0 when the picture wraps. With a typical step of 5 the seam may
    // reach just under 16; the constant 6 leaves room when the picture is so smooth that the
    // typical step is near zero.
    EXPECT_LT(step(639, 0), 2.0 * typical + 6.0);
}
