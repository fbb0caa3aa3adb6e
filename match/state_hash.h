#pragma once

#include <cstdint>

// A hash of everything a match's future depends on: the fighters, the items, the projectiles, the blood,
// the effects, the frag table, the tuning and the terrain. Two machines that ran the same match alike have
// the same hash; one that strayed has another.
std::uint64_t matchStateHash();
