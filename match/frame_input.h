#pragma once

#include <array>

#include "fighters/controls.h"

// The most humans one match's stream can carry (network play: one human on each machine).
constexpr int maxHumans = 8;

// Everything a frame takes from outside the match: the speed factor and each human's six actions, human
// order being player 1, player 2. Filled before each frame by the keys, a replay or the network alike.
struct FrameInput {
    float speedFactor = 1.0f;
    int humanCount = 0;
    std::array<Actions, maxHumans> actions{};
};

// The live frame: each human's keys or pad as they are down now, and the speed factor measured so far.
FrameInput liveFrameInput();
