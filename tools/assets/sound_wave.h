#pragma once

#include <filesystem>
#include <vector>

namespace synth {

// A mono sound in floating point, full scale at -1..1.
struct Wave {
    int rate = 44100;
    std::vector<float> samples;

    double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
    float peak() const;
};

// A stereo sound, as the music loops are made.
struct StereoWave {
    int rate = 44100;
    std::vector<float> left;
    std::vector<float> right;

    double seconds() const { return rate > 0 ? static_cast<double>(left.size()) / rate : 0.0; }
    float peak() const;
};

// What a WAV file's format chunk says, with its samples mixed down to mono.
struct WavFile {
    int formatTag = 0;  // 1 is integer PCM
    int channels = 0;
    int bitsPerSample = 0;
    Wave wave;
};

// Writes 16-bit PCM mono; samples beyond full scale are clamped.
void writeWav(const std::filesystem::path& path, const Wave& wave);

// Reads an 8- or 16-bit PCM WAV; anything else, or a malformed file, throws std::runtime_error naming it.
WavFile readWav(const std::filesystem::path& path);

}  // namespace synth
