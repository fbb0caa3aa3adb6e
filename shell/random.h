#pragma once

#include "shell/game_state.h"

// The game's one random sequence: glibc's rand() sequence, drawn without the library's lock.
inline int randomNumber() { return game.random.next(); }

// The next number reduced modulo n, as rand() % n.
inline int randomBelow(int n) { return randomNumber() % n; }

// Starts the sequence again from a seed, as srand(seed) does: a match seeds it once at its start, so a
// replay can do the same.
inline void seedRandom(unsigned seed) { game.random.seed(seed); }
