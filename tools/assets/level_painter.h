#pragma once

#include <vector>

#include "tools/assets/level_source.h"
#include "tools/assets/picture.h"

// The 512 x 384 picture of a level, with the ground it is meant to have (1 per ground pixel): the grid,
// with rounded corners and the rock that hangs from ceilings.
struct PaintedLevel {
    Picture picture;
    std::vector<unsigned char> ground;
};

PaintedLevel paintLevel(const LevelSource& level);

// The darkest sum ground is painted with and the brightest of air, well clear of the game's threshold of
// 100 so that the smoothing of the map has room either side.
constexpr double darkestGround = 150.0;
constexpr double brightestAir = 96.0;
