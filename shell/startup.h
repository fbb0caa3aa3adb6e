#pragma once

// The whole run: start-up, the main menu, shutdown. Returns the process exit status: 1 after a DynamicError.
int runGame();

void startUp();
void shutDown();

// The default players' skins are 7 and 2; a hand-made list with fewer skins gives them its last one.
void fitSkinChoicesToList();
