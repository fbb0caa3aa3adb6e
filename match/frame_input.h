#pragma once

#include <array>
#include <cstdint>

#include "fighters/controls.h"
#include "shell/game_state.h"

// Everything from outside that one frame of a match depends on: the speed factor and every human's actions.
struct FrameInput {
    float speedFactor = 1.0f;
    int humanCount = 0;
    std::array<Actions, maxHumans> actions{};
    // Humans who left a network match: the bots' rules steer their fighters from then on, one bit each.
    std::uint8_t botSteered = 0;

    bool steeredByBot(int human) const { return (botSteered >> human & 1) != 0; }
};
