#pragma once

#include <filesystem>

#include "tools/assets/sound_wave.h"

namespace synth {

// Encodes a stereo loop as MP3 with a LAME tag that names the encoder delay and padding, so that a gapless
// decoder gives back exactly the frames that went in and the loop repeats without a gap.
void writeMp3(const std::filesystem::path& path, const StereoWave& wave);

// Decodes an MP3 file, trimming the delay and padding its LAME tag names. Throws std::runtime_error naming
// the file when it is missing or holds no MP3 frames.
StereoWave readMp3(const std::filesystem::path& path);

}  // namespace synth
