#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A sound file (WAV, MP3) decoded whole to interleaved 16-bit stereo at the video's sound rate.
struct DecodedSound {
    static constexpr int rate = 48000;

    std::vector<std::int16_t> samples;  // left, right, left, right...
    std::size_t frames() const { return samples.size() / 2; }
};
