#pragma once

#include <string>

// One whole match from the chosen settings: set-up, the frame loop, teardown; the display ends at 640 x 400.
// A level, skin or list entry that fails during set-up is reported and the match is not played; the menus
// go on with their settings as they were.
void playMatch();

// Builds the level objects from a level description file and sets the tuning values.
// Throws DynamicError naming the file when it cannot be used, before anything is built.
void loadLevelDescription(const std::string& path);
void releaseLevelObjects();
// Releases whatever of a match exists, in teardown order.
void releaseMatchObjects();

// The parts of a match around its frame loop, without the display; headless runs call them directly.
// Set-up ends by choosing the display size of the match.
void setUpMatch();
void tearDownMatch();
