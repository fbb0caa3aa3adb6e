#pragma once

#include <string>

#include "tools/assets/sound_wave.h"

namespace synth {

// The announcer's lines are spoken by espeak-ng when the content is built.
constexpr const char* speechProgram = "espeak-ng";

// Speaks text and gives it the announcer's weight: trimmed, filtered, a short room, peaks near full scale.
// Throws std::runtime_error with a clear message when espeak-ng is missing or fails.
Wave speakAnnouncerLine(const std::string& text);

// Only the raw voice of espeak-ng, as it wrote it.
Wave speakRaw(const std::string& text);

}  // namespace synth
