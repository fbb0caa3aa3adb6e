#pragma once

#include <cstdlib>

// The game's one random sequence: the C library generator reduced modulo n.
inline int randomBelow(int n) { return std::rand() % n; }

// Starts the sequence again from a seed: a match seeds it once at its start, so a replay can do the same.
inline void seedRandom(unsigned seed) { std::srand(seed); }
