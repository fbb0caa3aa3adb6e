/*
 * Synthesises the weapon shots and explosions from noise, oscillators and filters. Each recipe
 * sets up its sources and filters first, then hands synthesise a function that computes one sample
 * from the time t in seconds. That function captures the sources by reference, so phases, filter
 * memories and random sequences carry on from sample to sample, and it has to be called in time
 * order. The layers are summed and in most recipes driven through softClip, and makeShot and
 * makeExplosion then pass the result through finishSample.
 */
#include "tools/assets/sound_weapons.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/assets/sound_dsp.h"

namespace synth {

namespace {

constexpr float rate = static_cast<float>(effectRate);

// A dry crack: a bright snap, a short woody body and a little thump.
Wave gunCrack() {
    Random rng(11);
    Svf body;
    Oscillator thump;
    OnePole room;
    return synthesise(0.16f, effectRate, [&](float t) {
        // One noise value per sample feeds snap, crack and tail, so the layers act as a single
        // burst. Drawing again for each layer would change the sound and the whole random
        // sequence.
        const float noise = rng.bipolar();
        const float snap = noise * decay(t, 0.003f);
        const float crack =
            body.bandpass(noise, 900.0f + 1400.0f * decay(t, 0.02f), 0.35f, rate) * decay(t, 0.022f);
        const float low = thump.sine(70.0f + 160.0f * decay(t, 0.012f), rate) * decay(t, 0.018f);
        const float tail = room.lowpass(noise, 2500.0f, rate) * decay(t, 0.05f) * 0.25f;
        return softClip(1.6f * (0.7f * snap + 1.6f * crack + 0.25f * low + tail));
    });
}

// A shotgun boom: a wide burst of low noise over a falling sub.
Wave shotgunBoom() {
    Random rng(12);
    Svf blast;
    Oscillator sub;
    return synthesise(0.36f, effectRate, [&](float t) {
        const float noise = rng.bipolar();
        const float burst = blast.lowpass(noise, 350.0f + 5000.0f * decay(t, 0.04f), 0.2f, rate) *
                            attackDecay(t, 0.001f, 0.08f);
        const float low = sub.sine(40.0f + 90.0f * decay(t, 0.05f), rate) * attackDecay(t, 0.002f, 0.07f);
        const float snap = noise * decay(t, 0.005f);
        return softClip(2.4f * (2.0f * burst + 0.6f * low + 0.4f * snap));
    });
}

// The digigun's chirp: a quick upward sweep, crushed to a few levels for a digital edge.
Wave digigunChirp() {
    Oscillator tone;
    Oscillator fifth;
    float held = 0.0f;
    int counter = 0;
    return synthesise(0.13f, effectRate, [&](float t) {
        const float sweep = std::fmin(t / 0.07f, 1.0f);
        // The pitch climbs exponentially from 700 Hz, passes about 1485 Hz at 0.035 s and reaches
        // 3150 Hz at 0.07 s. From there it sinks linearly, to 82 percent or 2583 Hz at 0.13 s.
        const float frequency =
            700.0f * std::pow(4.5f, sweep) * (t > 0.07f ? 1.0f - (t - 0.07f) * 3.0f : 1.0f);
        const float raw = tone.square(frequency, rate, 0.3f) + 0.4f * fifth.square(frequency * 1.5f, rate);
        // Only every third value is taken and held, which cuts the effective rate to 14700 Hz, and
        // it is rounded to quarters: 1.4 becomes 1.5. The envelope is applied afterwards, so the
        // fade itself stays smooth.
        if (counter++ % 3 == 0) held = std::round(raw * 4.0f) / 4.0f;
        return held * attackDecay(t, 0.002f, 0.045f) * 0.6f;
    });
}

// The plasma gun's hum: two detuned saws through a closing resonant filter, with an electric buzz.
Wave plasmaHum() {
    Oscillator saw1;
    Oscillator saw2(0.3f);
    Oscillator ring;
    Oscillator flutter;
    Svf filter;
    return synthesise(0.3f, effectRate, [&](float t) {
        const float pitch = 95.0f + 60.0f * decay(t, 0.04f);
        // The second saw runs 1.2 percent higher, so the two drift against each other; at 95 Hz
        // they are 1.14 Hz apart.
        const float tone = saw1.saw(pitch, rate) + saw2.saw(pitch * 1.012f, rate);
        // Multiplying by a 1300 Hz sine moves each partial to the sum and difference frequencies:
        // 95 Hz turns into 1205 and 1395 Hz, which are not harmonics of the tone and sound
        // electric.
        const float buzz = tone * ring.sine(1300.0f, rate);
        const float shaped =
            filter.lowpass(tone + 0.5f * buzz, 300.0f + 3800.0f * decay(t, 0.07f), 0.75f, rate);
        const float tremolo = 0.8f + 0.2f * flutter.sine(32.0f, rate);
        return softClip(1.5f * shaped * tremolo * attackDecay(t, 0.004f, 0.11f));
    });
}

// The mini launcher: a hollow pop out of a short tube with a metal clank.
Wave launcherPop(std::uint64_t seed, float pitch, float weight) {
    Random rng(seed);
    Oscillator pop;
    Svf air;
    Resonator clank1;
    Resonator clank2;
    // Weight scales the whole recipe: 0 gives a 0.24 s pop, 1 a 0.3 s one with slower decays, a
    // lower whoosh and a lower first clank.
    return synthesise(0.24f + 0.06f * weight, effectRate, [&](float t) {
        const float noise = rng.bipolar();
        // The pitch drops towards 22 percent of the given value, so 420 Hz sinks towards 92.4 Hz.
        const float body = pop.sine(pitch * (0.22f + 0.78f * decay(t, 0.014f)), rate) *
                           attackDecay(t, 0.001f, 0.05f + 0.03f * weight);
        const float whoosh =
            air.bandpass(noise, 700.0f - 250.0f * weight, 0.3f, rate) * decay(t, 0.04f + 0.03f * weight);
        const float click = noise * decay(t, 0.002f);
        // The short click strikes both resonators, which go on ringing after it has died away;
        // their input must stay brief for the result to sound like metal.
        const float metal = clank1.process(click, 1700.0f - 500.0f * weight, 40.0f, rate) +
                            clank2.process(click, 2630.0f, 60.0f, rate);
        return softClip(2.0f * (body + 0.6f * whoosh + 0.25f * metal + 0.2f * click));
    });
}

// The acid gun: a wet spit, a hiss with a bubbling, wobbling body.
Wave acidSpit() {
    Random rng(15);
    Svf spit;
    OnePole hiss;
    Oscillator bubble;
    Oscillator wobble;
    return synthesise(0.16f, effectRate, [&](float t) {
        const float noise = rng.bipolar();
        const float sizzle = hiss.highpass(noise, 3500.0f, rate) * attackDecay(t, 0.002f, 0.035f);
        const float squirt = spit.bandpass(noise, 900.0f + 3000.0f * decay(t, 0.03f), 0.6f, rate) *
                             attackDecay(t, 0.002f, 0.05f);
        const float blob =
            bubble.sine(420.0f + 260.0f * wobble.sine(55.0f, rate), rate) * attackDecay(t, 0.004f, 0.04f);
        return softClip(1.8f * (0.6f * sizzle + 1.2f * squirt + 0.5f * blob));
    });
}

// The railgun: a rising charge whine, then a hard snap that rings like a struck bar.
Wave railSnap() {
    constexpr float charge = 0.09f;
    Random rng(16);
    Oscillator whine;
    Oscillator tremolo;
    Oscillator boom;
    std::array<Oscillator, 3> bar{};
    const std::array<float, 3> partials = {2100.0f, 3170.0f, 4730.0f};
    OnePole crackFilter;
    return synthesise(0.36f, effectRate, [&](float t) {
        const float rising = std::fmin(t / charge, 1.0f);
        // The whine rises three octaves, from 300 to 2400 Hz, while its loudness grows with the
        // square of the progress: halfway it is near 849 Hz at a quarter of the level.
        const float charging = t < charge ? whine.sine(300.0f * std::pow(8.0f, rising), rate) * rising *
                                                rising * (0.7f + 0.3f * tremolo.sine(45.0f, rate))
                                          : 0.0f;
        const float after = t - charge;
        const float snap =
            after >= 0.0f ? crackFilter.highpass(rng.bipolar(), 1500.0f, rate) * decay(after, 0.006f) : 0.0f;
        float ring = 0.0f;
        for (std::size_t i = 0; i < bar.size(); ++i) {
            // The bar's oscillators advance during the charge as well, and only their output is
            // held back until the snap. Higher partials are quieter and die sooner: the third has
            // a third of the level and a decay of 0.04 s instead of 0.12 s.
            const float partial = bar[i].sine(partials[i], rate);
            ring += after >= 0.0f ? partial * decay(after, 0.12f / (1.0f + i)) / (1.0f + i) : 0.0f;
        }
        const float thud =
            after >= 0.0f ? boom.sine(60.0f + 80.0f * decay(after, 0.02f), rate) * decay(after, 0.06f) : 0.0f;
        return softClip(1.4f * (0.5f * charging + 1.2f * snap + 0.6f * ring + 0.8f * thud));
    });
}

// The rocket launcher: an ignition pop and a whoosh sweeping up as the rocket leaves.
Wave rocketWhoosh() {
    Random rng(18);
    Svf jet;
    Oscillator pop;
    OnePole rumble;
    return synthesise(0.38f, effectRate, [&](float t) {
        const float noise = rng.bipolar();
        // The band climbs from 500 to 2500 Hz in 0.3 s and stays there for the remaining 0.08 s.
        const float sweep = 500.0f * std::pow(5.0f, std::fmin(t / 0.3f, 1.0f));
        const float flame = jet.bandpass(noise, sweep, 0.45f, rate) * attackDecay(t, 0.012f, 0.12f);
        const float ignition =
            pop.sine(80.0f + 200.0f * decay(t, 0.01f), rate) * attackDecay(t, 0.001f, 0.03f);
        const float roar = rumble.lowpass(noise, 300.0f, rate) * attackDecay(t, 0.01f, 0.1f) * 3.0f;
        return softClip(1.8f * (1.3f * flame + 0.9f * ignition + 0.5f * roar));
    });
}

// The lazer: a falling, resonant zap.
Wave lazerZap() {
    Oscillator beam1;
    Oscillator beam2;
    Svf filter;
    return synthesise(0.22f, effectRate, [&](float t) {
        const float pitch = 180.0f + 2400.0f * decay(t, 0.045f);
        const float tone = beam1.saw(pitch, rate) + 0.6f * beam2.square(pitch * 1.01f, rate);
        // The cutoff follows the pitch at three times its frequency, so the resonance falls along
        // with the tone and keeps stressing the region of its third harmonic.
        const float shaped = filter.lowpass(tone, pitch * 3.0f, 0.8f, rate);
        return softClip(1.4f * shaped * attackDecay(t, 0.001f, 0.07f));
    });
}

// Explosions share one recipe; weight 0..4 lowers, lengthens and roughens it.
Wave explosion(int weight) {
    const float w = static_cast<float>(weight);
    Random rng(40 + static_cast<std::uint64_t>(weight));
    Svf blast;
    Oscillator sub;
    OnePole debris;
    OnePole crackle;
    float spark = 0.0f;
    // The length grows from 0.45 s at weight 0 to 1.73 s at weight 4.
    return synthesise(0.45f + 0.32f * w, effectRate, [&](float t) {
        const float noise = rng.bipolar();
        // The cutoff falls towards 300 Hz at weight 0 and 140 Hz at weight 4, with the sweep above
        // it shrinking from 6000 to 2400 Hz. These straight-line terms turn negative for weights
        // well beyond 4, so a wider range needs new constants.
        const float cutoff = (300.0f - 40.0f * w) + (6000.0f - 900.0f * w) * decay(t, 0.04f + 0.03f * w);
        const float burst =
            blast.lowpass(noise, cutoff, 0.15f, rate) * attackDecay(t, 0.002f, 0.08f + 0.09f * w);
        const float low = sub.sine((55.0f - 6.0f * w) + (140.0f - 15.0f * w) * decay(t, 0.06f), rate) *
                          attackDecay(t, 0.003f, 0.1f + 0.08f * w);
        const float rumble = debris.lowpass(noise, 380.0f, rate) * decay(t, 0.3f + 0.15f * w) * 3.0f;
        // Sparse pops of flying debris, fewer as the blast dies.
        const float density = 0.004f * w * decay(t, 0.15f + 0.1f * w);
        // The density is the chance of a new pop in this sample. It is zero at weight 0, which
        // therefore has no debris pops. The second random draw happens only on a hit.
        if (rng.uniform() < density) spark = rng.bipolar();
        // A pop shrinks to about a tenth within 22 samples, half a millisecond, so it stays a
        // click.
        spark *= 0.9f;
        const float pops = crackle.highpass(spark, 1200.0f, rate);
        return softClip((1.5f + 0.4f * w) * (burst + (0.5f + 0.15f * w) * low + 0.3f * rumble + 0.6f * pops));
    });
}

}  // namespace

Wave makeShot(int weapon) {
    Wave wave;
    switch (weapon) {
        case 0: wave = gunCrack(); break;
        case 1: wave = shotgunBoom(); break;
        case 2: wave = digigunChirp(); break;
        case 3: wave = plasmaHum(); break;
        case 4: wave = launcherPop(14, 420.0f, 0.0f); break;
        case 5: wave = acidSpit(); break;
        case 6: wave = railSnap(); break;
        case 7: wave = launcherPop(17, 230.0f, 1.0f); break;
        case 8: wave = rocketWhoosh(); break;
        case 9: wave = lazerZap(); break;
        default: throw std::out_of_range("no shot sound for weapon " + std::to_string(weapon));
    }
    finishSample(wave, 0.02);
    return wave;
}

Wave makeExplosion(int kind) {
    // The check comes before the recipe because the kind goes into an unsigned seed and into
    // lengths and frequencies that are laid out for 0 to 4.
    if (kind < 0 || kind > 4)
        throw std::out_of_range("no explosion for ammunition kind " + std::to_string(kind));
    Wave wave = explosion(kind);
    finishSample(wave, 0.08);
    return wave;
}

}  // namespace synth
