/*
 * Generates and shapes audio one sample at a time. Oscillators, noise, filters and the reverb
 * carry state from call to call, so each object has to be run in time order, once per sample; the
 * envelope helpers depend only on their arguments. The later functions work on whole buffers:
 * mixing one into another, trimming, fading and scaling. finishSample chains offset removal, edge
 * fades and peak scaling, in an order that matters.
 */
#include "tools/assets/sound_dsp.h"

#include <algorithm>
#include <cmath>

namespace synth {

namespace {

// Removes the step of a naive waveform at its jump, t in 0..1 with step size dt.
float polyBlep(float t, float dt) {
    // In the first step after the jump the result climbs from -1 to 0, and in the last step before
    // it from 0 to 1. A saw minus this passes through 0 at the jump instead of leaping from 1 to
    // -1. With dt at 0 neither branch is taken, so nothing divides by it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float nyquistSafe(float frequencyHz, float rate) { return std::clamp(frequencyHz, 1.0f, rate * 0.45f); }

}  // namespace

std::uint64_t Random::next() {
    state_ += 0x9e3779b97f4a7c15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, as many as a float holds exactly, so the result can be 0 but never rounds
// up to 1.
float Random::uniform() { return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24); }

float Random::bipolar() { return uniform() * 2.0f - 1.0f; }

float OnePole::lowpass(float in, float cutoffHz, float rate) {
    // Only a new cutoff triggers this, not a new rate, so one filter object has to stay with one
    // rate.
    if (cutoffHz != cutoff_) {
        cutoff_ = cutoffHz;
        coefficient_ = 1.0f - std::exp(-twoPi * nyquistSafe(cutoffHz, rate) / rate);
    }
    state_ += coefficient_ * (in - state_);
    return state_;
}

Svf::Output Svf::process(float in, float cutoffHz, float resonance, float rate) {
    if (cutoffHz != cutoff_) {
        cutoff_ = cutoffHz;
        g_ = std::tan(0.5f * twoPi * nyquistSafe(cutoffHz, rate) / rate);
    }
    const float g = g_;
    const float k = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.98f);
    const float a1 = 1.0f / (1.0f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = in - ic2_;
    const float v1 = a1 * ic1_ + a2 * v3;
    const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2.0f * v1 - ic1_;
    ic2_ = 2.0f * v2 - ic2_;
    return {v2, v1, in - k * v1 - v2};
}

float Resonator::process(float in, float frequencyHz, float bandwidthHz, float rate) {
    const float r = std::exp(-0.5f * twoPi * bandwidthHz / rate);
    const float b = 2.0f * r * std::cos(twoPi * nyquistSafe(frequencyHz, rate) / rate);
    const float c = -r * r;
    const float out = (1.0f - b - c) * in + b * y1_ + c * y2_;
    y2_ = y1_;
    y1_ = out;
    return out;
}

float Oscillator::advance(float frequencyHz, float rate) {
    const float dt = std::fabs(frequencyHz) / rate;
    phase_ += dt;
    phase_ -= std::floor(phase_);
    return dt;
}

float Oscillator::sine(float frequencyHz, float rate) {
    const float out = std::sin(twoPi * phase_);
    advance(frequencyHz, rate);
    return out;
}

float Oscillator::saw(float frequencyHz, float rate) {
    // Capped at half a cycle so the two correction zones of polyBlep cannot overlap; the phase
    // still advances by the full step.
    const float dt = std::min(std::fabs(frequencyHz) / rate, 0.5f);
    const float out = 2.0f * phase_ - 1.0f - polyBlep(phase_, dt);
    advance(frequencyHz, rate);
    return out;
}

float Oscillator::square(float frequencyHz, float rate, float width) {
    const float dt = std::min(std::fabs(frequencyHz) / rate, 0.5f);
    // Shifts the falling edge to 0, where polyBlep expects a jump. With width and phase both 0.5,
    // shifted is 1 and wraps to 0; subtracting the correction of -1 from the level -1 gives 0, the
    // middle of the step.
    float shifted = phase_ + 1.0f - width;
    shifted -= std::floor(shifted);
    const float out = (phase_ < width ? 1.0f : -1.0f) + polyBlep(phase_, dt) - polyBlep(shifted, dt);
    advance(frequencyHz, rate);
    return out;
}

Reverb::Reverb(float rate, float size, float damping, int spread)
    : feedback_(0.70f + 0.27f * std::clamp(size, 0.0f, 1.0f)), damping_(std::clamp(damping, 0.0f, 0.95f)) {
    const float scale = rate / 44100.0f;
    for (int length : {1116, 1188, 1277, 1356}) {
        combs_.emplace_back(static_cast<int>((length + spread) * scale));
    }
    for (int length : {556, 441}) allpasses_.emplace_back(static_cast<int>((length + spread) * scale));
}

float Reverb::process(float in) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < combs_.size(); ++i) {
        // Read must come before write, as both use the same slot: it holds what was written one
        // full delay ago. The echo is smoothed before it is fed back, so highs fade sooner than
        // lows. Only the echoes are returned, and callers add the dry sound themselves.
        const float out = combs_[i].read();
        combFilter_[i] = out * (1.0f - damping_) + combFilter_[i] * damping_;
        combs_[i].write(in + combFilter_[i] * feedback_);
        sum += out;
    }
    float out = sum * 0.25f;
    for (DelayLine& allpass : allpasses_) {
        const float delayed = allpass.read();
        allpass.write(out + delayed * 0.5f);
        out = delayed - out;
    }
    return out;
}

float decay(float t, float timeConstant) { return t < 0.0f ? 0.0f : std::exp(-t / timeConstant); }

float attackDecay(float t, float attack, float timeConstant) {
    if (t < 0.0f) return 0.0f;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / timeConstant);
}

float softClip(float x) { return std::tanh(x); }

float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

void mixInto(std::vector<float>& target, const std::vector<float>& source, std::size_t start, float gain) {
    // Source must not be the target itself, because its size is read again after this resize.
    if (target.size() < start + source.size()) target.resize(start + source.size(), 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i) target[start + i] += source[i] * gain;
}

void removeDcOffset(Wave& wave) {
    OnePole slow;
    for (float& s : wave.samples) s = slow.highpass(s, 12.0f, static_cast<float>(wave.rate));
}

void trimSilence(Wave& wave, float threshold, double marginSeconds) {
    const float level = wave.peak() * threshold;
    const auto loud = [level](float s) { return std::fabs(s) > level; };
    const auto first = std::find_if(wave.samples.begin(), wave.samples.end(), loud);
    if (first == wave.samples.end()) {
        wave.samples.clear();
        return;
    }
    // base() turns the reverse hit into the position just past the last loud sample, so the range
    // keeps that sample. The margins are cut off at the ends of the wave.
    const auto last = std::find_if(wave.samples.rbegin(), wave.samples.rend(), loud).base();
    const auto margin = static_cast<std::ptrdiff_t>(marginSeconds * wave.rate);
    const auto begin = std::max(wave.samples.begin(), first - std::min(margin, first - wave.samples.begin()));
    const auto end = last + std::min(margin, wave.samples.end() - last);
    wave.samples = std::vector<float>(begin, end);
}

void fadeEdges(Wave& wave, double fadeInSeconds, double fadeOutSeconds) {
    const std::size_t count = wave.samples.size();
    // The extra 1 keeps the divisor above zero and silences the edge sample even for a fade of 0
    // seconds. An empty wave gets a count of 0 and skips both loops.
    const auto fadeIn = std::min(count, static_cast<std::size_t>(fadeInSeconds * wave.rate) + 1);
    const auto fadeOut = std::min(count, static_cast<std::size_t>(fadeOutSeconds * wave.rate) + 1);
    // Raised-cosine ramps that reach exactly zero on the first and last sample.
    for (std::size_t i = 0; i < fadeIn; ++i) {
        wave.samples[i] *= 0.5f - 0.5f * std::cos(0.5f * twoPi * static_cast<float>(i) / fadeIn);
    }
    for (std::size_t i = 0; i < fadeOut; ++i) {
        wave.samples[count - 1 - i] *= 0.5f - 0.5f * std::cos(0.5f * twoPi * static_cast<float>(i) / fadeOut);
    }
}

void normalise(Wave& wave, float peak) {
    const float highest = wave.peak();
    if (highest <= 0.0f) return;
    const float gain = peak / highest;
    for (float& s : wave.samples) s *= gain;
}

void finishSample(Wave& wave, double fadeOutSeconds) {
    // The filter would lift faded ends off zero again, so it runs before the fades. Scaling comes
    // last because both earlier steps can change the peak, and it leaves zeros at zero.
    removeDcOffset(wave);
    fadeEdges(wave, 0.0015, fadeOutSeconds);
    normalise(wave, samplePeak);
}

}  // namespace synth
