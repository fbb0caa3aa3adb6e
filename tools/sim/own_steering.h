#pragma once

#include <array>

#include "fighters/controls.h"

class Player;

// Steers this process's human in a network match by the bots' rules, as the actions it sends ahead. It draws
// from a random sequence of its own: the match's must advance alike on every machine, and only this one
// steers this human. The fighter is left as it was; only the actions say what the rules decided.
class OwnSteering {
public:
    explicit OwnSteering(unsigned seed);
    Actions actionsFor(Player& human);

private:
    static constexpr int weaponPressGap = 12;  // frames between two weapon presses, longer than any delay

    std::array<char, 128> randomState{};
    int direction = 0;
    int jumpLatch = 0;
    int framesSinceWeaponPress = weaponPressGap;
};
