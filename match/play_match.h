#pragma once

#include <string>

// One whole match from the chosen settings: set-up, the frame loop, teardown; the display ends at 640 x 400.
void playMatch();

// Builds the level objects from a level description file and sets the tuning values.
// Throws DynamicError naming the file when it cannot be used, before anything is built.
void loadLevelDescription(const std::string& path);
void releaseLevelObjects();

// The parts of a match around its frame loop, without the display; headless runs call them directly.
// Set-up ends by choosing the display size of the match.
void setUpMatch();
void tearDownMatch();
