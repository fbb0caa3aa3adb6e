#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/assets/sound_wave.h"

namespace synth {

// Building blocks for the generated sounds. Everything is plain arithmetic on floats with our own random
// numbers, so a sound comes out the same on every run.

constexpr float twoPi = 6.28318530717958647692f;

// SplitMix64: small, fast, and the same sequence on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    float uniform();  // 0..1
    float bipolar();  // -1..1

private:
    std::uint64_t state_;
};

// One-pole smoothing filter; its cutoff may move every sample.
class OnePole {
public:
    float lowpass(float in, float cutoffHz, float rate);
    float highpass(float in, float cutoffHz, float rate) { return in - lowpass(in, cutoffHz, rate); }

private:
    float state_ = 0.0f;
    float cutoff_ = -1.0f;  // the coefficient is worked out again only when the cutoff moves
    float coefficient_ = 0.0f;
};

// Trapezoidal state-variable filter: stable under fast cutoff sweeps, which the effects use a lot.
class Svf {
public:
    struct Output {
        float low;
        float band;
        float high;
    };
    // resonance 0 (none) .. just below 1 (rings)
    Output process(float in, float cutoffHz, float resonance, float rate);
    float lowpass(float in, float cutoffHz, float resonance, float rate) {
        return process(in, cutoffHz, resonance, rate).low;
    }
    float bandpass(float in, float cutoffHz, float resonance, float rate) {
        return process(in, cutoffHz, resonance, rate).band;
    }
    float highpass(float in, float cutoffHz, float resonance, float rate) {
        return process(in, cutoffHz, resonance, rate).high;
    }

private:
    float ic1_ = 0.0f;
    float ic2_ = 0.0f;
    float cutoff_ = -1.0f;  // the warped cutoff is worked out again only when the cutoff moves
    float g_ = 0.0f;
};

// Two-pole resonator with unit gain at 0 Hz, chained for vowel formants.
class Resonator {
public:
    float process(float in, float frequencyHz, float bandwidthHz, float rate);

private:
    float y1_ = 0.0f;
    float y2_ = 0.0f;
};

// A phase in 0..1 that advances with the frequency; the oscillators below are band-limited with polyBLEP.
class Oscillator {
public:
    Oscillator() = default;
    explicit Oscillator(float phase) : phase_(phase) {}
    float sine(float frequencyHz, float rate);
    float saw(float frequencyHz, float rate);
    float square(float frequencyHz, float rate, float width = 0.5f);

private:
    float advance(float frequencyHz, float rate);
    float phase_ = 0.0f;
};

// Feedback delay line of a fixed length.
class DelayLine {
public:
    explicit DelayLine(int length) : buffer_(static_cast<std::size_t>(length > 0 ? length : 1), 0.0f) {}
    float read() const { return buffer_[position_]; }
    void write(float value) {
        buffer_[position_] = value;
        position_ = (position_ + 1) % buffer_.size();
    }

private:
    std::vector<float> buffer_;
    std::size_t position_ = 0;
};

// A small room: four damped combs into two allpasses. spread shifts the delay lengths for a second channel.
class Reverb {
public:
    Reverb(float rate, float size, float damping, int spread = 0);
    float process(float in);

private:
    std::vector<DelayLine> combs_;
    std::vector<DelayLine> allpasses_;
    std::array<float, 4> combFilter_{};
    float feedback_;
    float damping_;
};

// Envelope shapes over time t in seconds.
float decay(float t, float timeConstant);
float attackDecay(float t, float attack, float timeConstant);
float softClip(float x);
float midiToHz(float note);

// Fills seconds of sound by asking voice(t) for each sample at time t.
template <typename Voice>
Wave synthesise(float seconds, int rate, Voice&& voice) {
    Wave wave;
    wave.rate = rate;
    wave.samples.resize(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < wave.samples.size(); ++i) {
        wave.samples[i] = voice(static_cast<float>(i) / static_cast<float>(rate));
    }
    return wave;
}

// Mixes source into target from frame start on, scaled; grows target when needed.
void mixInto(std::vector<float>& target, const std::vector<float>& source, std::size_t start, float gain);

// Finishing touches every sample gets: no offset, silent ends, and peaks near full scale.
void removeDcOffset(Wave& wave);
void trimSilence(Wave& wave, float threshold, double marginSeconds);
void fadeEdges(Wave& wave, double fadeInSeconds, double fadeOutSeconds);
void normalise(Wave& wave, float peak);
void finishSample(Wave& wave, double fadeOutSeconds = 0.01);

constexpr float samplePeak = 0.95f;

}  // namespace synth
