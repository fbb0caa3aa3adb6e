/*
 * Synthesises short voice cries from a pulsing throat model and a chain of resonances.
 * synthesiseCry works out pitch, vowel, breath and loudness for each moment and asks one
 * FormantVoice for the next sample. The voice keeps its phase, noise and filter state between
 * calls, so samples must be made in order.
 */
#include "tools/assets/sound_formant.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// Rosenberg's glottal flow over one period: opening, closing, then shut.
float glottalFlow(float phase) {
    constexpr float opening = 0.4f;
    constexpr float closing = 0.16f;
    // The flow rises smoothly from 0 to 1 over the first 40 % of the period, then falls to 0 by 56
    // %. The fall is steepest right at the closure, and that sudden stop excites the formants
    // most.
    if (phase < opening) return 0.5f - 0.5f * std::cos(0.5f * twoPi * phase / opening);
    if (phase < opening + closing) return std::cos(0.25f * twoPi * (phase - opening) / closing);
    return 0.0f;
}

float glide(float from, float to, float amount) {
    // Moves by equal ratios, as the ear hears pitch: halfway from 100 to 400 Hz is 200 Hz. Both
    // ends must be above zero.
    return from * std::pow(to / from, std::clamp(amount, 0.0f, 1.0f));
}

}  // namespace

Vowel blendVowels(const Vowel& from, const Vowel& to, float amount) {
    const float a = std::clamp(amount, 0.0f, 1.0f);
    const auto mix = [a](float x, float y) { return x + (y - x) * a; };
    return {mix(from.f1, to.f1), mix(from.f2, to.f2), mix(from.f3, to.f3), mix(from.f4, to.f4)};
}

void FormantVoice::startPeriod(float roughness) {
    ++periodCount_;
    // Drawn once per period and then held, so pitch and strength waver from pulse to pulse, not
    // within one.
    periodJitter_ = rng_.bipolar() * (0.008f + 0.03f * roughness);
    // A rough voice alternates strong and weak pulses, which is heard as a growl an octave down.
    const float subharmonic = (periodCount_ % 2 == 0) ? 1.0f : 1.0f - 0.6f * roughness;
    periodGain_ = subharmonic * (1.0f + rng_.bipolar() * (0.05f + 0.2f * roughness));
}

float FormantVoice::next(float pitchHz, const Vowel& vowel, float formantScale, float voicing, float breath,
                         float roughness) {
    phase_ += pitchHz * (1.0f + periodJitter_) / rate_;
    if (phase_ >= 1.0f) {
        phase_ -= std::floor(phase_);
        startPeriod(roughness);
    }
    // The flow's change per sample grows with pitch / rate, so the pulse is divided by that to
    // keep high and low voices equally strong. The steepest fall, about 9.8 per period, comes out
    // near -1.2 before gain.
    const float flow = glottalFlow(phase_);
    // The mouth radiates the change of the flow, not the flow itself.
    const float pulse = (flow - previousFlow_) * periodGain_ * rate_ / (pitchHz * 8.0f);
    previousFlow_ = flow;
    const float aspiration = rng_.bipolar() * breath * (0.35f + 0.65f * flow);
    float out = pulse * voicing + aspiration;

    const std::array<float, 4> frequencies = {vowel.f1, vowel.f2, vowel.f3, vowel.f4};
    const std::array<float, 4> bandwidths = {90.0f, 110.0f, 170.0f, 250.0f};
    for (std::size_t i = 0; i < formants_.size(); ++i) {
        out = formants_[i].process(out, frequencies[i] * formantScale, bandwidths[i] * formantScale, rate_);
    }
    return out;
}

Wave synthesiseCry(const CryShape& shape, int rate) {
    Wave wave;
    wave.rate = rate;
    const auto count = static_cast<std::size_t>(shape.seconds * rate);
    wave.samples.resize(count);
    FormantVoice voice(static_cast<float>(rate), shape.seed);
    Oscillator vibrato;
    // Kept off 0 and 1 because both glides below divide by the length of their part.
    const float peakAt = std::clamp(shape.peakAt, 0.01f, 0.99f);
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / rate;
        const float along = t / shape.seconds;
        const float pitch = along < peakAt
                                ? glide(shape.startPitch, shape.peakPitch, along / peakAt)
                                : glide(shape.peakPitch, shape.endPitch, (along - peakAt) / (1 - peakAt));
        const float wobble = 1.0f + 0.012f * vibrato.sine(5.5f, static_cast<float>(rate));
        // Before breathOnset the voice is silent and only breath sounds; then it fades in over the
        // attack.
        const float voiced = std::clamp((t - shape.breathOnset) / std::max(shape.attack, 0.001f), 0.0f, 1.0f);
        const float breath = t < shape.breathOnset ? 0.5f : shape.breath;
        const float tail = std::clamp((shape.seconds - t) / shape.release, 0.0f, 1.0f);
        const float loudness = tail * std::pow(1.0f - along, shape.fall);
        const Vowel vowel = blendVowels(shape.from, shape.to, along);
        wave.samples[i] = loudness * voice.next(pitch * wobble, vowel, shape.formantScale,
                                                voiced * (1.0f - breath), breath, shape.roughness);
    }
    return wave;
}

}  // namespace synth
