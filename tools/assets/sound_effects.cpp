/*
 * Builds the game's one-shot sounds, each as a new Wave at effectRate. Small makers such as bell,
 * clack and brass render single notes, which place() mixes into a silent buffer at given times;
 * the cries come from synthesiseCry instead. Some sounds then get a reverb, and finished() removes
 * the offset, fades the ends and sets the peak. Because of that last step, the gains within one
 * sound set only the balance of its parts, not its final loudness. Fixed seeds keep the noise
 * repeatable.
 */
#include "tools/assets/sound_effects.h"

#include <array>
#include <cmath>

#include "tools/assets/sound_dsp.h"
#include "tools/assets/sound_formant.h"
#include "tools/assets/sound_weapons.h"

namespace synth {

namespace {

constexpr float rate = static_cast<float>(effectRate);

Wave silence(float seconds) {
    Wave wave;
    wave.rate = effectRate;
    wave.samples.assign(static_cast<std::size_t>(seconds * rate), 0.0f);
    return wave;
}

void place(Wave& target, const Wave& note, float at, float gain) {
    // The time is cut down to a whole frame and must not be negative. A note that runs past the
    // end makes the target longer.
    mixInto(target.samples, note.samples, static_cast<std::size_t>(at * rate), gain);
}

// A struck metal bell: frequency modulation with a ratio that is not whole, so its partials clash a little.
Wave bell(float frequency, float seconds, float ratio, float brightness) {
    Oscillator carrier;
    Oscillator modulator;
    return synthesise(seconds, effectRate, [&](float t) {
        // The modulation fades faster than the note, so the strike is bright and the tail nearly
        // pure. With brightness 1.2 the pitch first swings by up to 1.2 times the frequency, and
        // after 0.08 s by about 0.44 times.
        const float index = brightness * decay(t, 0.08f);
        const float bend = modulator.sine(frequency * ratio, rate) * index;
        return carrier.sine(frequency * (1.0f + bend), rate) * attackDecay(t, 0.002f, seconds * 0.3f);
    });
}

// A soft sine tone with a slow twin a few hertz off, for the warm chimes.
Wave softTone(float frequency, float seconds) {
    Oscillator main;
    Oscillator twin;
    Oscillator octave;
    return synthesise(seconds, effectRate, [&](float t) {
        const float tone = main.sine(frequency, rate) + 0.6f * twin.sine(frequency + 3.0f, rate) +
                           0.2f * octave.sine(frequency * 2.0f, rate);
        return tone * attackDecay(t, 0.006f, seconds * 0.35f);
    });
}

// A mechanical click: a burst of noise ringing in a small metal body; a wider ring is a drier click.
Wave clack(std::uint64_t seed, float pitch, float seconds, float ringWidth = 35.0f) {
    Random rng(seed);
    Svf snap;
    Resonator body;
    return synthesise(seconds, effectRate, [&](float t) {
        const float hit = rng.bipolar() * decay(t, 0.002f);
        const float bright = snap.bandpass(hit, pitch * 2.0f, 0.5f, rate);
        // The same burst feeds the bright snap and the ring. The ring dies with a time constant of
        // 1 / (pi * ringWidth): about 9 ms at 35 Hz, 4 ms at 80 Hz and 0.8 ms at 400 Hz.
        const float ring = body.process(hit, pitch, ringWidth, rate) * 4.0f;
        return bright + ring * decay(t, 0.02f);
    });
}

// A brass-like note: two detuned saws whose filter opens with the attack, as a horn does.
Wave brass(float frequency, float seconds) {
    Oscillator saw1;
    Oscillator saw2(0.5f);
    Svf filter;
    return synthesise(seconds, effectRate, [&](float t) {
        const float attack = std::fmin(t / 0.03f, 1.0f);
        const float release = std::fmin((seconds - t) / 0.08f, 1.0f);
        const float tone = saw1.saw(frequency, rate) + saw2.saw(frequency * 1.004f, rate);
        // The cutoff starts at 1.5 times the note, reaches about 6.2 times when the attack ends at
        // 0.03 s, then sinks towards 4 times.
        const float cutoff = frequency * (1.5f + 5.0f * attack * (0.5f + 0.5f * decay(t, 0.2f)));
        return filter.lowpass(tone, cutoff, 0.2f, rate) * attack * release;
    });
}

Wave finished(Wave wave, double fadeOut = 0.02) {
    finishSample(wave, fadeOut);
    return wave;
}

}  // namespace

Wave makePainCry(bool bad) {
    // The values are matched to the fields of CryShape by position, and most are plain floats, so
    // a swapped pair would still compile. The harder hit is longer, higher and rougher, and peaks
    // about 0.1 s in.
    const CryShape hurt = bad ? CryShape{0.42f, 210.0f, 290.0f, 150.0f, 0.25f, vowels::ae, vowels::aw, 1.0f,
                                         0.12f, 0.55f,  0.015f, 0.08f,  0.0f,  0.7f,       51}
                              : CryShape{0.24f, 170.0f, 200.0f, 135.0f, 0.3f, vowels::uh, vowels::uh, 1.0f,
                                         0.1f,  0.2f,   0.01f,  0.06f,  0.0f, 0.8f,       52};
    return finished(synthesiseCry(hurt, effectRate));
}

Wave makeDeathCry() {
    const CryShape scream{0.85f, 300.0f, 380.0f, 110.0f, 0.2f, vowels::ah, vowels::oo, 1.05f,
                          0.15f, 0.5f,   0.02f,  0.2f,   0.0f, 0.4f,       53};
    Wave cry = synthesiseCry(scream, effectRate);
    Reverb room(rate, 0.4f, 0.4f);
    // Room for the echoes has to exist before the reverb runs. The cry ends at 0.85 s and the
    // buffer at 1.05 s, so the 0.15 s fade touches only the echo tail.
    cry.samples.resize(cry.samples.size() + static_cast<std::size_t>(0.2f * rate), 0.0f);
    for (float& s : cry.samples) s += 0.3f * room.process(s);
    return finished(cry, 0.15);
}

Wave makeWeaponPickup() {
    Wave out = silence(0.55f);
    place(out, clack(61, 1400.0f, 0.05f), 0.0f, 0.25f);
    place(out, bell(midiToHz(88), 0.4f, 3.5f, 1.2f), 0.03f, 0.8f);
    place(out, bell(midiToHz(95), 0.45f, 3.5f, 1.0f), 0.1f, 0.7f);
    return finished(out, 0.05);
}

Wave makeAmmoPickup() {
    Wave out = silence(0.3f);
    place(out, clack(62, 900.0f, 0.04f), 0.0f, 0.5f);
    place(out, clack(63, 1100.0f, 0.04f), 0.045f, 0.45f);
    // The whole ratio of 2 keeps the partials in tune, so these bells sound plainer than the
    // weapon pickup's at 3.5.
    place(out, bell(midiToHz(81), 0.18f, 2.0f, 0.6f), 0.02f, 0.6f);
    place(out, bell(midiToHz(86), 0.2f, 2.0f, 0.6f), 0.08f, 0.6f);
    return finished(out, 0.04);
}

Wave makeHealthPickup() {
    Wave out = silence(0.65f);
    const std::array<int, 4> triad = {72, 76, 79, 84};
    for (std::size_t i = 0; i < triad.size(); ++i) {
        // Each later note is shorter by as much as it starts later, so the four end together: the
        // last starts at 0.18 s, lasts 0.47 s and stops at 0.65 s.
        place(out, softTone(midiToHz(static_cast<float>(triad[i])), 0.65f - 0.06f * i), 0.06f * i, 0.5f);
    }
    return finished(out, 0.08);
}

Wave makeTeleport() {
    constexpr float seconds = 0.75f;
    Random rng(64);
    std::array<Oscillator, 6> voices{};
    Oscillator flutter;
    Svf air;
    Reverb room(rate, 0.5f, 0.3f);
    return finished(
        synthesise(
            seconds, effectRate,
            [&](float t) {
                // Grows from 1 to 6 at an even musical pace, taking the lowest voice from 300 to
                // 1800 Hz and the noise band from 500 to 3000 Hz. The voices sit 13 % of the base
                // apart, which avoids a plain chord.
                const float rise = std::pow(6.0f, t / seconds);
                float shimmer = 0.0f;
                for (std::size_t i = 0; i < voices.size(); ++i) {
                    shimmer += voices[i].sine(300.0f * rise * (1.0f + 0.13f * i), rate);
                }
                const float swirl = air.bandpass(rng.bipolar(), 500.0f * rise, 0.7f, rate);
                const float envelope = std::fmin(t / 0.06f, 1.0f) * std::fmin((seconds - t) / 0.3f, 1.0f);
                const float dry =
                    (shimmer / 6.0f * (0.6f + 0.4f * flutter.sine(18.0f, rate)) + 0.5f * swirl) * envelope;
                return dry + 0.4f * room.process(dry);
            }),
        0.05);
}

Wave makeMatchStart() {
    Wave out = silence(1.35f);
    place(out, brass(midiToHz(67), 0.12f), 0.0f, 0.9f);
    place(out, brass(midiToHz(67), 0.12f), 0.15f, 0.9f);
    for (int note : {60, 64, 67, 72})
        place(out, brass(midiToHz(static_cast<float>(note)), 1.0f), 0.3f, 0.35f);
    Oscillator drum;
    place(out,
          synthesise(0.4f, effectRate,
                     [&](float t) {
                         return drum.sine(50.0f + 90.0f * decay(t, 0.03f), rate) *
                                attackDecay(t, 0.002f, 0.12f);
                     }),
          0.3f, 0.8f);
    // Runs after the last place() call so that the notes and the drum share one hall. The chord
    // ends at 1.3 s, which leaves 0.05 s of pure echo.
    Reverb hall(rate, 0.6f, 0.35f);
    for (float& s : out.samples) s += 0.25f * hall.process(s);
    return finished(out, 0.15);
}

Wave makeWeaponChange() {
    Wave out = silence(0.15f);
    place(out, clack(65, 1200.0f, 0.05f, 80.0f), 0.0f, 1.0f);
    place(out, clack(66, 1600.0f, 0.05f, 80.0f), 0.07f, 0.8f);
    return finished(out);
}

Wave makeNoAmmo() {
    Wave out = silence(0.07f);
    // The click ends at 0.05 s, just where the default 0.02 s fade of the 0.07 s buffer begins, so
    // the fade does not dull it.
    place(out, clack(67, 3200.0f, 0.05f, 400.0f), 0.0f, 1.0f);
    return finished(out);
}

Wave makeMenuBlip() {
    Oscillator tone;
    Oscillator overtone;
    return finished(synthesise(0.09f, effectRate, [&](float t) {
        return (tone.sine(1046.5f, rate) + 0.25f * overtone.sine(2093.0f, rate)) *
               attackDecay(t, 0.002f, 0.025f);
    }));
}

Wave makeJump(const SkinDesign& skin, int rosterIndex) {
    const std::array<Vowel, 6> vowelsByIndex = {vowels::uh, vowels::ah, vowels::eh,
                                                vowels::oh, vowels::ae, vowels::aw};
    const float pitch = 140.0f * static_cast<float>(skin.voicePitch);
    const auto index = static_cast<std::size_t>(rosterIndex);
    // Length repeats every three skins and the vowel pair every six, while the seed differs for
    // each index. Index 4 gives 0.19 s and glides from ae to ah. The offset of 3 in a table of six
    // means the two vowels are never the same entry.
    const CryShape grunt{0.16f + 0.03f * static_cast<float>(index % 3),
                         pitch,
                         pitch * 1.18f,
                         pitch * 0.85f,
                         0.3f,
                         vowelsByIndex[index % vowelsByIndex.size()],
                         vowelsByIndex[(index + 3) % vowelsByIndex.size()],
                         std::pow(static_cast<float>(skin.voicePitch), 0.3f),
                         0.08f,
                         skin.voicePitch < 0.8 ? 0.4f : 0.1f,
                         0.015f,
                         0.03f,
                         0.03f,
                         1.2f,
                         100 + static_cast<std::uint64_t>(rosterIndex)};
    return finished(synthesiseCry(grunt, effectRate));
}

}  // namespace synth
