#pragma once

#include <string>

struct MatchStart;

// A network match holds at most this many fighters, and at most maxNetworkBots of them bots.
constexpr int maxNetworkFighters = 20;
constexpr int maxNetworkBots = 18;

// Builds the level objects from a level description file and sets the tuning values.
// Throws DynamicError naming the file when it cannot be used, before anything is built.
void loadLevelDescription(const std::string& path);
void releaseLevelObjects();
// The frames a second a match of this skill (0 to 3) is made for: 70, 80, 90 or 100.
double targetRateOfSkill(int skill);
// Releases whatever of a match exists, in teardown order.
void releaseMatchObjects();

// The parts of a match around its frame loop, without the display; headless runs call them directly.
// Set-up takes the start's settings into the game, seeds the random sequence and ends by choosing the
// display size of the match; a match of no humans (headless runs) is bots only. A network match (the start
// names this machine's human) shows that human's 320 x 200 view and leaves out the bots beyond its limit.
void setUpMatch(const MatchStart& start);
void tearDownMatch();

// Set-up between closing the menu display and opening the match's; teardown, then the menu display again.
// A set-up that fails leaves the menus as they were (their music, nothing of the match, the menu display)
// and passes its DynamicError on.
void enterMatch(const MatchStart& start);
void leaveMatch();
