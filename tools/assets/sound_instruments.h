#pragma once

#include <cstdint>
#include <vector>

#include "tools/assets/sound_sequencer.h"

namespace synth {

// One note of an instrument at musicRate, mono, with its release and ring; seed varies the noise of a hit.
std::vector<float> renderNote(Instrument instrument, const Timbre& timbre, const NoteEvent& note,
                              double beatSeconds, std::uint64_t seed);

}  // namespace synth
