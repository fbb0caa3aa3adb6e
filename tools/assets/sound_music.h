#pragma once

#include "tools/assets/sound_sequencer.h"

namespace synth {

// The menu theme: calm, in D minor, 80 beats a minute.
Song menuTheme();

// The match theme: fast and driving, in E minor, 150 beats a minute.
Song matchTheme();

}  // namespace synth
