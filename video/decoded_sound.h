#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A sound file (WAV, MP3) decoded whole to interleaved 16-bit stereo at the video's sound rate.
struct DecodedSound {
    static constexpr int rate = 48000;

    std::vector<std::int16_t> samples;  // left, right, left, right...
    std::size_t frames() const { return samples.size() / 2; }
};

// Empty with the reason in error when the file cannot be decoded; a file far longer than any of the
// game's (ten minutes) is refused.
bool decodeSound(const std::string& path, DecodedSound& sound, std::string& error);
