#pragma once

#include <string>

// Plays a replay in the window at the pace it was recorded at, with sound and, for two humans, the split
// screen; then the final table. Escape leaves, P pauses, Left and Right halve and double the watching
// speed. Throws DynamicError saying why when the replay cannot be played; the player's settings stay theirs.
void watchReplay(const std::string& path);

// The replay of the match whose final table was just left by "watch again"; one that cannot be played
// says why in the menus.
void watchAgain(const std::string& path);
