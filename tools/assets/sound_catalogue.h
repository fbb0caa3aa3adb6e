#pragma once

#include <string>
#include <vector>

#include "tools/assets/sound_wave.h"

namespace synth {

// The match sound of a number, made fresh: synthesised, or spoken for the announcer's lines.
Wave makeMatchSound(int number);

// What the announcer says for a sound number, or an empty string when the sound is not spoken.
std::string announcerText(int number);

// Every sound file the game reads, as the game names them ("base/..."): the numbered sounds, the menu
// sample, each skin's jump sample, then the two music loops.
std::vector<std::string> soundFilePaths();

}  // namespace synth
