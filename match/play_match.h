#pragma once

#include <array>
#include <string>

#include "shell/game_state.h"

// The skins of a match's humans, in slot order.
struct HumanSkins {
    int count = 1;
    std::array<int, maxHumans> skins{};
};

// The humans at this keyboard: player 1, and player 2 in a two-player match.
HumanSkins localHumans();
// A network match holds at most this many fighters, and at most maxNetworkBots of them bots.
constexpr int maxNetworkFighters = 20;
constexpr int maxNetworkBots = 18;

// One whole match from the chosen settings: set-up, the frame loop, teardown; the display ends at 640 x 400.
void playMatch();

// Builds the level objects from a level description file and sets the tuning values.
// Throws DynamicError naming the file when it cannot be used, before anything is built.
void loadLevelDescription(const std::string& path);
void releaseLevelObjects();

// The parts of a match around its frame loop, without the display; headless runs call them directly.
// Set-up ends by choosing the display size of the match. A network match (game.ownHuman set) shows one
// 320 x 200 view and leaves out the bots beyond its fighter limit.
void setUpMatch();
void setUpMatch(const HumanSkins& humans);
void tearDownMatch();
