#pragma once

// The whole run: start-up, the main menu, shutdown. Returns the process exit status.
int runGame();

void startUp();
void shutDown();
