#pragma once

#include <array>

#include "shell/game_state.h"

class Player;

// Steers the human fighters by the bots' rules, for matches run without a keyboard: their views are
// still drawn, their pick-ups and hits still happen in their own view pass.
class Autopilot {
public:
    // Fills the human's intents for this frame and puts the best weapon it can fire in its hand.
    void steer(Player& human);

private:
    int& latchOf(const Player& human);

    std::array<int, maxHumans> jumpLatch{};  // per human slot: 1 after a jump at an obstacle until it is spent
};
