#pragma once

#include "tools/assets/sound_wave.h"

namespace synth {

constexpr int effectRate = 44100;

// The shot of weapon 0..9, each with its own character; all well under half a second.
Wave makeShot(int weapon);

// The explosion of ammunition kind 0..4, heavier with every kind.
Wave makeExplosion(int kind);

}  // namespace synth
