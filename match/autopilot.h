#pragma once

#include <array>

#include "input/controls.h"
#include "match/frame_input.h"
#include "shell/game_state.h"

class Player;

// Stands in for the humans of a match run without a keyboard: the bots' rules choose each human's six
// actions, which then reach the frame as a keyboard's would. It draws its chances from a sequence of its
// own and leaves the match as it found it, so a recorded run replays without it.
class Autopilot {
public:
    // The actions the bots' rules take for this human now.
    Actions actionsFor(Player& human);
    // Every human's actions for the next frame, at this speed factor.
    FrameInput frameInput(float speedFactor);

private:
    int& latchOf(const Player& human);

    std::array<int, maxHumans> jumpLatch{};  // per human slot: 1 after a jump at an obstacle until it is spent
    unsigned chanceSequence = 1;
};
