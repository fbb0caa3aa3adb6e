#pragma once

// Joining a network game: the games found on the local network, refreshed while the screen is open,
// "enter an address" (the last addresses joined offered) and back. Choosing one opens its lobby.
void runJoinScreen();
