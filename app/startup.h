#pragma once

#include <string>

// The whole run: start-up, the main menu, shutdown. Returns the process exit status: 1 after a DynamicError.
int runGame();
// Start-up, one replay watched, shutdown. Returns 1 when the replay cannot be played.
int runReplay(const std::string& path);

void startUp();
void shutDown();

// Every menu setting and both players' keys as a first run has them; the window mode is the command line's.
void setDefaultSettings();

// The default players' skins are 7 and 2; a hand-made list with fewer skins gives them its last one.
void fitSkinChoicesToList();
