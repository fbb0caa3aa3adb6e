#pragma once

#include <array>
#include <cstdint>

#include "input/controls.h"
#include "shell/game_state.h"

// Everything a frame takes from outside the match: the speed factor and each human's six actions, in human
// slot order (player 1, player 2 at one keyboard). Filled before each frame by the keys, a replay or the
// network alike.
struct FrameInput {
    float speedFactor = 1.0f;
    int humanCount = 0;
    std::array<Actions, maxHumans> actions{};
    // Humans who left a network match: the bots' rules steer their fighters from then on, one bit each.
    std::uint8_t botSteered = 0;
    // This machine's own keys, neither recorded nor sent: Escape ends the match after this frame, F1 held
    // shows the humans' key cards over their views.
    bool quit = false;
    bool showKeys = false;

    bool steeredByBot(int human) const { return (botSteered >> human & 1) != 0; }
};

// The live frame: each human's keys or pad as they are down now, the speed factor measured so far, and
// Escape and F1.
FrameInput liveFrameInput();
// Escape and F1 as they are down now, into a frame whose actions came from elsewhere.
void readMatchKeys(FrameInput& input);
