/*
 * Renders single notes of the music as mono samples at musicRate. renderNote turns pitch and
 * length into hertz and seconds, picks one instrument function and scales its result by the
 * velocity. Each instrument sets up fresh oscillators, filters and noise, then hands render() a
 * function that is called once per sample in time order. Nothing is shared between notes, so the
 * same arguments give the same samples. The result is often longer than the held time, since
 * releases and ringing follow it.
 */
#include "tools/assets/sound_instruments.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "tools/assets/sound_dsp.h"

namespace synth {

namespace {

constexpr float rate = static_cast<float>(musicRate);

std::vector<float> render(float seconds, auto&& voice) {
    return synthesise(seconds, musicRate, voice).samples;
}

// Held for the note's length, then released: attack and release in seconds.
float gate(float t, float held, float attack, float release) {
    // The rise goes on during the release, so a note let go before its attack is over does not
    // jump. With attack 0.2, held 0.1 and release 0.3, the level at 0.25 s is 1 * 0.5.
    const float rise = attack > 0.0f ? std::fmin(t / attack, 1.0f) : 1.0f;
    if (t < held) return rise;
    return rise * std::fmax(0.0f, 1.0f - (t - held) / release);
}

std::vector<float> kick(const Timbre& timbre, std::uint64_t seed) {
    Random rng(seed);
    Oscillator body;
    OnePole soft;
    const float length = 0.25f * timbre.decay;
    return render(length * 2.0f, [&](float t) {
        // The pitch drops from 155 Hz towards 45 Hz within a few hundredths of a second, which is
        // heard as the thump.
        const float tone =
            body.sine(45.0f + 110.0f * decay(t, 0.035f), rate) * attackDecay(t, 0.001f, length);
        const float click = soft.lowpass(rng.bipolar(), 3000.0f, rate) * decay(t, 0.002f) * 0.8f;
        return softClip((1.0f + 2.0f * timbre.drive) * (tone + click));
    });
}

std::vector<float> snare(const Timbre& timbre, std::uint64_t seed) {
    Random rng(seed);
    Oscillator drum1;
    Oscillator drum2;
    Svf wires;
    Svf dull;
    return render(0.35f * timbre.decay, [&](float t) {
        const float tone = (drum1.sine(185.0f, rate) + 0.5f * drum2.sine(330.0f, rate)) * decay(t, 0.05f);
        const float noise = dull.lowpass(rng.bipolar(), 5000.0f, 0.1f, rate);
        // Together with the lowpass above this leaves noise between about 1 and 5 kHz. Only the
        // rattle follows timbre.decay; the drum tone always fades at the same speed.
        const float rattle =
            wires.highpass(noise, 1000.0f, 0.1f, rate) * decay(t, 0.09f * timbre.decay) * 1.5f;
        return softClip(1.3f * (0.6f * tone + rattle));
    });
}

std::vector<float> clap(const Timbre& timbre, std::uint64_t seed) {
    Random rng(seed);
    Svf body;
    return render(0.3f * timbre.decay, [&](float t) {
        // A few hands a few milliseconds apart, then the room.
        float envelope = 0.0f;
        // decay() is 0 before its start, so each hand waits its turn. Taking the maximum instead
        // of the sum keeps the peaks at 1: at 8 ms the first hand has fallen to about 0.26 and the
        // second lifts the level back to 1.
        for (float at : {0.0f, 0.008f, 0.017f}) envelope = std::fmax(envelope, decay(t - at, 0.006f));
        envelope = std::fmax(envelope, 0.5f * attackDecay(t - 0.02f, 0.002f, 0.07f * timbre.decay));
        return body.bandpass(rng.bipolar(), 1400.0f, 0.35f, rate) * envelope * 2.0f;
    });
}

std::vector<float> hat(const Timbre& timbre, std::uint64_t seed, float ring) {
    Random rng(seed);
    Svf filter;
    Svf top;
    // A cluster of square waves at clashing pitches gives the metal; noise gives the sizzle.
    constexpr std::array<float, 6> metal = {205.3f, 304.4f, 369.6f, 522.7f, 540.0f, 800.0f};
    std::array<Oscillator, 6> squares{};
    const float time = ring * timbre.decay;
    // Five time constants leave under 1 % of the level at the end: about 0.17 s for the closed hat
    // and 0.92 s for the open one at decay 1.
    return render(time * 5.0f + 0.02f, [&](float t) {
        float tone = 0.0f;
        for (std::size_t i = 0; i < squares.size(); ++i) tone += squares[i].square(metal[i] * 1.7f, rate);
        const float mix = 0.5f * rng.bipolar() + 0.08f * tone;
        // Here timbre.cutoff removes what lies below it, whereas in bass, pad and lead it removes
        // what lies above.
        const float bright = filter.highpass(mix, timbre.cutoff, 0.3f, rate);
        return top.lowpass(bright, 12000.0f, 0.0f, rate) * attackDecay(t, 0.0005f, time);
    });
}

std::vector<float> shaker(const Timbre& timbre, std::uint64_t seed) {
    Random rng(seed);
    Svf filter;
    return render(0.12f * timbre.decay, [&](float t) {
        return filter.bandpass(rng.bipolar(), 6500.0f, 0.2f, rate) *
               attackDecay(t, 0.012f, 0.03f * timbre.decay);
    });
}

std::vector<float> bass(const Timbre& timbre, float frequency, float held) {
    Oscillator saw;
    Oscillator square;
    Oscillator sub;
    Svf filter;
    return render(held + timbre.release, [&](float t) {
        const float tone = (1.0f - timbre.square) * saw.saw(frequency, rate) +
                           timbre.square * square.square(frequency, rate) +
                           timbre.sub * sub.sine(frequency * 0.5f, rate);
        const float cutoff = timbre.cutoff * (1.0f + timbre.envelope * decay(t, 0.08f));
        const float shaped = filter.lowpass(tone, cutoff, timbre.resonance, rate);
        // The gate comes after the clipping; inside it, a strong drive would flatten the release
        // and hold the note up too long.
        return softClip((1.0f + 3.0f * timbre.drive) * shaped) * gate(t, held, timbre.attack, timbre.release);
    });
}

std::vector<float> pad(const Timbre& timbre, float frequency, float held, std::uint64_t seed) {
    Random rng(seed);
    // Random start phases keep the three saws from jumping together at the onset. A braced list is
    // evaluated from left to right, so a seed always gives the same phases.
    std::array<Oscillator, 3> voices = {Oscillator(rng.uniform()), Oscillator(rng.uniform()),
                                        Oscillator(rng.uniform())};
    const std::array<float, 3> ratios = {1.0f - timbre.detune, 1.0f, 1.0f + timbre.detune};
    Svf filter;
    Oscillator sweep(rng.uniform());
    return render(held + timbre.release, [&](float t) {
        float tone = 0.0f;
        for (std::size_t i = 0; i < voices.size(); ++i) tone += voices[i].saw(frequency * ratios[i], rate);
        const float cutoff = timbre.cutoff * (1.0f + 0.25f * sweep.sine(0.3f, rate));
        return filter.lowpass(tone / 3.0f, cutoff, timbre.resonance, rate) *
               gate(t, held, timbre.attack, timbre.release);
    });
}

// A plucked string: a burst of noise circling in a delay line that loses its brightness each round.
std::vector<float> pluck(const Timbre& timbre, float frequency, std::uint64_t seed) {
    Random rng(seed);
    // One round of the line is one period, cut to whole samples: at a rate of 44100, 440 Hz gives
    // 100. The minimum of 2 keeps very high notes from getting an empty line.
    const auto period = static_cast<std::size_t>(std::max(2.0f, rate / frequency));
    std::vector<float> line(period);
    Svf soften;
    for (float& s : line) s = soften.lowpass(rng.bipolar(), timbre.cutoff, 0.0f, rate);
    // The loss per round that brings the string down to a thousandth by the end of the render. At
    // 440 Hz and decay 1 there are 528 rounds in 1.2 s, so each keeps about 0.987.
    const float loss = std::pow(0.001f, 1.0f / (frequency * 1.2f * timbre.decay));
    std::size_t at = 0;
    float previous = 0.0f;
    return render(1.2f * timbre.decay, [&](float) {
        const float out = line[at];
        // Averaging two neighbours is the lowpass that dulls the string. previous has to hold the
        // value as read, not the averaged one written back.
        line[at] = loss * 0.5f * (out + previous);
        previous = out;
        at = (at + 1) % period;
        return out;
    });
}

std::vector<float> lead(const Timbre& timbre, float frequency, float held) {
    Oscillator saw1;
    Oscillator saw2(0.37f);
    Oscillator square;
    Oscillator vibrato;
    Svf filter;
    return render(held + timbre.release, [&](float t) {
        // The vibrato comes in after the note has settled, as a player's would.
        const float depth = timbre.vibrato * std::clamp((t - 0.15f) / 0.2f, 0.0f, 1.0f);
        // The depth is in semitones: 0.3 bends the pitch by about 1.7 % each way. It is zero until
        // 0.15 s and full from 0.35 s.
        const float f = frequency * std::pow(2.0f, depth * vibrato.sine(5.5f, rate) / 12.0f);
        const float tone =
            (1.0f - timbre.square) * 0.5f * (saw1.saw(f, rate) + saw2.saw(f * (1.0f + timbre.detune), rate)) +
            timbre.square * square.square(f, rate, 0.5f);
        const float cutoff = timbre.cutoff * (1.0f + timbre.envelope * decay(t, 0.15f));
        const float shaped = filter.lowpass(tone, cutoff, timbre.resonance, rate);
        return softClip((1.0f + 2.0f * timbre.drive) * shaped) * gate(t, held, timbre.attack, timbre.release);
    });
}

std::vector<float> bell(const Timbre& timbre, float frequency) {
    Oscillator carrier;
    Oscillator modulator;
    const float ring = 0.8f * timbre.decay;
    return render(ring * 4.0f, [&](float t) {
        // The pitch swings by at most 24 %, so the carrier frequency stays above zero, and the
        // shimmer fades at its own speed whatever the decay.
        const float bend = modulator.sine(frequency * 3.5f, rate) * 0.8f * decay(t, 0.25f);
        return carrier.sine(frequency * (1.0f + bend * 0.3f), rate) * attackDecay(t, 0.002f, ring);
    });
}

}  // namespace

std::vector<float> renderNote(Instrument instrument, const Timbre& timbre, const NoteEvent& note,
                              double beatSeconds, std::uint64_t seed) {
    const float frequency = midiToHz(note.pitch);
    // Length is in beats: half a beat at 0.5 s per beat is held for 0.25 s. Drums, pluck and bell
    // ignore it and ring for a time set by timbre.decay.
    const auto held = static_cast<float>(note.length * beatSeconds);
    std::vector<float> out;
    switch (instrument) {
        case Instrument::kick: out = kick(timbre, seed); break;
        case Instrument::snare: out = snare(timbre, seed); break;
        case Instrument::clap: out = clap(timbre, seed); break;
        case Instrument::closedHat: out = hat(timbre, seed, 0.03f); break;
        case Instrument::openHat: out = hat(timbre, seed, 0.18f); break;
        case Instrument::shaker: out = shaker(timbre, seed); break;
        case Instrument::bass: out = bass(timbre, frequency, held); break;
        case Instrument::pad: out = pad(timbre, frequency, held, seed); break;
        case Instrument::pluck: out = pluck(timbre, frequency, seed); break;
        case Instrument::lead: out = lead(timbre, frequency, held); break;
        case Instrument::bell: out = bell(timbre, frequency); break;
    }
    // Applied after the instruments' own clipping, so a softer note is quieter but just as
    // distorted.
    for (float& s : out) s *= note.velocity;
    return out;
}

}  // namespace synth
