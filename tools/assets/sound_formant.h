#pragma once

#include <array>
#include <cstdint>

#include "tools/assets/sound_dsp.h"

namespace synth {

// The first four resonances of the mouth for one vowel, in Hz (an adult male voice).
struct Vowel {
    float f1;
    float f2;
    float f3;
    float f4;
};

namespace vowels {
constexpr Vowel ah{730, 1090, 2440, 3400};  // "father"
constexpr Vowel aw{570, 840, 2410, 3300};   // "law"
constexpr Vowel oo{300, 870, 2240, 3200};   // "boot"
constexpr Vowel uh{640, 1190, 2390, 3300};  // "cup"
constexpr Vowel eh{530, 1840, 2480, 3400};  // "bed"
constexpr Vowel ae{660, 1720, 2410, 3400};  // "cat"
constexpr Vowel oh{450, 800, 2830, 3300};   // "boat"
}  // namespace vowels

Vowel blendVowels(const Vowel& from, const Vowel& to, float amount);

// A throat: glottal pulses with breath and roughness, shaped by four formants in a chain.
class FormantVoice {
public:
    FormantVoice(float rate, std::uint64_t seed) : rate_(rate), rng_(seed) {}

    // One sample. formantScale > 1 is a smaller throat; voicing, breath and roughness run 0..1.
    float next(float pitchHz, const Vowel& vowel, float formantScale, float voicing, float breath,
               float roughness);

private:
    void startPeriod(float roughness);

    float rate_;
    Random rng_;
    float phase_ = 0.0f;
    float previousFlow_ = 0.0f;
    float periodJitter_ = 0.0f;
    float periodGain_ = 1.0f;
    int periodCount_ = 0;
    std::array<Resonator, 4> formants_{};
};

// A cry from start to end: the pitch glides start -> peak -> end, the vowel from -> to.
struct CryShape {
    float seconds;
    float startPitch;
    float peakPitch;
    float endPitch;
    float peakAt;  // 0..1 of the length
    Vowel from;
    Vowel to;
    float formantScale;
    float breath;
    float roughness;
    float attack;       // seconds
    float release;      // seconds of fade at the end
    float breathOnset;  // seconds of unvoiced "h" before the voice starts
    float fall;         // 0 keeps the loudness to the end, 1 lets it die away evenly, more dies faster
    std::uint64_t seed;
};

Wave synthesiseCry(const CryShape& shape, int rate);

}  // namespace synth
