#pragma once

#include <array>
#include <memory>
#include <string>

#include "fighters/player.h"

struct BotEntry {
    std::unique_ptr<Player> player;
    int jumpLatch = 0;  // 1 after a jump at an obstacle, until the impulse is spent
};

// The computer-driven fighters and their rules.
class BotSquad {
public:
    static constexpr int capacity = 20;

    void addBot(const std::string& skinFile);
    void releaseBots();
    void startBots();
    void updateBots();
    // Each bot's placeInView, in slot order.
    void placeBots();
    void drawBots() const;
    void think(int index);
    void watchTarget(int index, const Player& target);

    std::array<BotEntry, capacity> entries;
    int count = 0;
};
