#pragma once

#include <cstdlib>

// The game's one random sequence: the C library generator reduced modulo n.
inline int randomBelow(int n) { return std::rand() % n; }
