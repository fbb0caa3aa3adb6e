#pragma once

// Joining a network game: the games found on the local network, refreshed while the screen is open,
// "enter an address" (the last addresses joined offered) and back. Choosing one opens its lobby. Left and
// Right switch between joining to play and watching as a spectator.
void runJoinScreen();
