/*
 * Composes two looping themes as Song data: tempo, effect settings and tracks of notes timed in
 * beats. Each theme walks a table of chords, one entry per bar, and derives its bass, pads and
 * arpeggios from it, while melodies and drums are text patterns that the sequencer's helpers turn
 * into notes. The bar arithmetic assumes four beats of four sixteenths. No audio is made here; a
 * finished Song is what renderSong takes.
 */
#include "tools/assets/sound_music.h"

#include <string>
#include <vector>

namespace synth {

namespace {

// A note of a pattern, in sixteenths from the start of the bar, and semitones above the bar's root.
struct Step {
    int at;
    int length;
    int interval;
};

// Turns sixteenths into beats by dividing by 4. In bar 2 with root 38, the step {6, 2, 0} becomes
// a note at beat 2 * 4 + 1.5 = 9.5, half a beat long, at pitch 38.
void addPattern(Track& track, int bar, int root, const std::vector<Step>& steps, float velocity) {
    for (const Step& step : steps) {
        track.notes.push_back(
            {bar * 4 + step.at / 4.0, step.length / 4.0, static_cast<float>(root + step.interval), velocity});
    }
}

// Runs through the chord's notes in the given order, one every `every` sixteenths, for a whole bar.
void addArpeggio(Track& track, int bar, const std::vector<int>& chord, int every,
                 const std::vector<int>& order, int shift, float velocity) {
    // The chord and the order must not be empty, and every must be above zero or the loop would
    // not end. An order shorter than the bar is repeated from its start.
    std::size_t next = 0;
    for (int at = 0; at < 16; at += every, ++next) {
        const int index = order[next % order.size()];
        // An index past the end of the chord carries on from its first note an octave up: with
        // four notes, index 5 is chord[1] + 12.
        const int octave = index / static_cast<int>(chord.size());
        const int pitch = chord[static_cast<std::size_t>(index) % chord.size()] + 12 * octave + shift;
        track.notes.push_back({bar * 4 + at / 4.0, every / 4.0, static_cast<float>(pitch), velocity});
    }
}

// toBar itself is not played, so 0 and 15 cover bars 0 to 14.
void addDrums(Track& track, int fromBar, int toBar, const std::string& steps) {
    for (int bar = fromBar; bar < toBar; ++bar) addDrumBar(track, bar, steps);
}

// Fields not set here keep their defaults, so a track starts centred, dry and unducked until the
// theme changes it. Timbre fields left out of a caller's braces keep their defaults too.
Track track(Instrument instrument, Timbre timbre, float gain) {
    Track t{};
    t.instrument = instrument;
    t.timbre = timbre;
    t.gain = gain;
    return t;
}

// The harmony of one bar in MIDI note numbers. The bass has its own note because it need not be
// the chord's root: F/A puts an A, 45, under an F chord.
struct Harmony {
    int bassRoot;
    std::vector<int> chord;
};

// D minor, bar by bar: Dm9 Bbmaj9 Fmaj7 C6 Dm9 Bbmaj9 Gm7 A7, then Bbmaj7 C Am7 Dm7 Gm9 C F/A A7.
const std::vector<Harmony>& menuHarmony() {
    // Needs an entry for each of the theme's 16 bars, since menuTheme looks them up by bar number
    // without a range check.
    static const std::vector<Harmony> bars = {
        {38, {50, 53, 57, 60, 64}}, {34, {46, 50, 53, 57, 60}}, {41, {53, 57, 60, 64}},
        {36, {48, 55, 60, 64, 69}}, {38, {50, 53, 57, 60, 64}}, {34, {46, 50, 53, 57, 60}},
        {43, {55, 58, 62, 65}},     {45, {57, 61, 64, 67}},     {34, {46, 53, 57, 62}},
        {36, {48, 55, 60, 64}},     {45, {45, 52, 55, 60}},     {38, {50, 57, 60, 65}},
        {43, {55, 58, 62, 65, 69}}, {36, {48, 55, 60, 64, 67}}, {45, {45, 53, 57, 60, 64}},
        {45, {57, 61, 64, 67}},
    };
    return bars;
}

// E minor: Em C G D twice, then the lead over it; Am Em C B twice; then Em C G D with the lead up high.
const std::vector<Harmony>& matchHarmony() {
    static const std::vector<Harmony> cycle = {
        {40, {52, 55, 59, 64}}, {36, {52, 55, 60, 64}}, {43, {50, 55, 59, 62}}, {38, {50, 54, 57, 62}}};
    static const std::vector<Harmony> turn = {
        {45, {52, 57, 60, 64}}, {40, {52, 55, 59, 64}}, {36, {52, 55, 60, 64}}, {35, {51, 54, 59, 63}}};
    // Eight sections of four chords make the 32 bars matchTheme looks up. Sections 4 and 5, bars
    // 16 to 23, take the turn: bar 18 is the third chord of section 4, the C on bass note 36.
    static const std::vector<Harmony> bars = [] {
        std::vector<Harmony> all;
        for (int section = 0; section < 8; ++section) {
            const auto& part = (section == 4 || section == 5) ? turn : cycle;
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }();
    return bars;
}

}  // namespace

// A beat lasts 60 / 80 = 0.75 seconds, so the 16 bars, or 64 beats, loop every 48 seconds. Pad,
// bass, arpeggio, kick and shaker start at once, with bells over the first four bars; lead and rim
// join in bar 4.
Song menuTheme() {
    Song song;
    song.beatsPerMinute = 80.0;
    song.bars = 16;
    song.reverbSize = 0.8f;
    song.reverbDamping = 0.5f;
    song.delayBeats = 0.75;
    song.delayFeedback = 0.4f;
    song.seed = 7;
    const auto& harmony = menuHarmony();

    Track pad = track(
        Instrument::pad,
        {.cutoff = 1400.0f, .resonance = 0.1f, .attack = 0.6f, .release = 1.2f, .detune = 0.005f}, 0.19f);
    pad.reverbSend = 0.5f;
    pad.spread = 0.4f;
    // With no random velocity change, the notes of a chord stay equally loud.
    pad.humanise = 0.0f;
    Track bass = track(Instrument::bass,
                       {.cutoff = 350.0f,
                        .resonance = 0.1f,
                        .envelope = 1.0f,
                        .attack = 0.01f,
                        .release = 0.15f,
                        .square = 0.2f,
                        .sub = 0.4f},
                       0.4f);
    Track arp = track(Instrument::pluck, {.cutoff = 3000.0f, .decay = 0.9f}, 1.0f);
    arp.pan = 0.25f;
    arp.spread = 0.3f;
    arp.delaySend = 0.35f;
    arp.reverbSend = 0.3f;
    // Positions in the chord, not pitches. Under a four-note chord 4 and 5 are its two lowest
    // notes an octave up; under a five-note chord only 5 wraps.
    const std::vector<int> eighths = {0, 2, 4, 3, 5, 3, 4, 2};
    const std::vector<int> order = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int bar = 0; bar < song.bars; ++bar) {
        const Harmony& h = harmony[static_cast<std::size_t>(bar)];
        addChord(pad, bar * 4, 4.0, h.chord, 0.8f);
        // Root for a beat and a half, root again, the fifth on the third beat and the octave on
        // the fourth, leaving the last sixteenth free before the next bar.
        addPattern(bass, bar, h.bassRoot, {{0, 6, 0}, {6, 2, 0}, {8, 4, 7}, {12, 3, 12}}, 0.8f);
        // Eighths in the first half, sixteenths when the tune opens up.
        const bool opened = bar >= 8;
        addArpeggio(arp, bar, h.chord, opened ? 1 : 2, opened ? order : eighths, 12, opened ? 0.45f : 0.6f);
    }

    Track lead = track(Instrument::lead,
                       {.cutoff = 1600.0f,
                        .resonance = 0.15f,
                        .envelope = 0.8f,
                        .attack = 0.04f,
                        .release = 0.3f,
                        .detune = 0.003f,
                        .square = 0.6f,
                        .vibrato = 0.25f},
                       0.4f);
    lead.delaySend = 0.3f;
    lead.reverbSend = 0.4f;
    lead.humanise = 0.03f;
    // One string per bar, each adding up to 16 sixteenths. The loop below places every string by
    // its own bar number, from bar 4 to bar 15, so a wrong length in one would not shift the bars
    // after it.
    const std::vector<std::string> melody = {
        "A4:6 C5:2 D5:4 E5:4", "F5:6 E5:2 D5:4 C5:4", "D5:6 Bb4:2 G4:4 A4:4", "A4:12 -:4",
        "F4:4 A4:4 D5:4 F5:4", "E5:6 D5:2 C5:4 G4:4", "A4:4 C5:4 E5:4 G5:4",  "F5:8 E5:4 D5:4",
        "D5:6 F5:2 A5:4 G5:4", "E5:6 G5:2 E5:4 C5:4", "C5:4 A4:4 F4:4 A4:4",  "E5:8 C#5:8",
    };
    for (std::size_t i = 0; i < melody.size(); ++i)
        addPhrase(lead, 4.0 * (4 + static_cast<int>(i)), melody[i], 0.75f);

    Track bells = track(Instrument::bell, {.decay = 1.5f}, 0.33f);
    bells.reverbSend = 0.6f;
    bells.delaySend = 0.3f;
    bells.pan = -0.3f;
    // Eight notes of two beats each fill the four bars before the lead comes in.
    addPhrase(bells, 0.0, "D6:8 A5:8 F5:8 E5:8 C6:8 G5:8 E5:8 A5:8", 0.6f);

    Track kick = track(Instrument::kick, {.decay = 1.4f}, 0.65f);
    Track rim = track(Instrument::snare, {.decay = 0.6f}, 0.47f);
    rim.reverbSend = 0.35f;
    Track shaker = track(Instrument::shaker, {.decay = 1.0f}, 0.48f);
    shaker.spread = 0.5f;
    Track hat = track(Instrument::openHat, {.cutoff = 7000.0f, .decay = 1.5f}, 0.15f);
    hat.reverbSend = 0.3f;
    addDrums(kick, 0, 15, "x.........x.....");
    // The last bar adds a soft kick on step 14, half a beat before the loop starts over.
    addDrumBar(kick, 15, "x.........x...o.");
    addDrums(rim, 4, 16, "....x.......x...");
    addDrums(shaker, 0, 16, "o.x.o.x.o.x.o.x.");
    addDrumBar(hat, 7, "..............x.");
    addDrumBar(hat, 15, "..........o...x.");

    // The tracks are copied here, so notes added to the variables afterwards would not reach the
    // song. A track's position also feeds its random seed in renderSong, so reordering changes the
    // small variations.
    song.tracks = {pad, bass, arp, lead, bells, kick, rim, shaker, hat};
    return song;
}

// A beat lasts 0.4 seconds, so 32 bars, or 128 beats, loop every 51.2 seconds. The form is four
// blocks of eight bars: rhythm and pad; the riff with stabs and claps; the arpeggio over a busier
// bass while the lead rests; and the high riff.
Song matchTheme() {
    Song song;
    song.beatsPerMinute = 150.0;
    song.bars = 32;
    song.reverbSize = 0.45f;
    song.reverbDamping = 0.5f;
    song.delayBeats = 0.75;
    song.delayFeedback = 0.3f;
    song.seed = 9;
    const auto& harmony = matchHarmony();

    Track bass = track(Instrument::bass,
                       {.cutoff = 420.0f,
                        .resonance = 0.45f,
                        .envelope = 4.0f,
                        .attack = 0.002f,
                        .release = 0.03f,
                        .drive = 0.35f,
                        .square = 0.15f,
                        .sub = 0.4f},
                       0.36f);
    // Ducking follows the beat and not the kick's notes, so the extra kicks between beats cause no
    // dip. The bass dips half as deep as the pad, which has 0.7.
    bass.duck = 0.35f;
    Track pad = track(
        Instrument::pad,
        {.cutoff = 2200.0f, .resonance = 0.15f, .attack = 0.05f, .release = 0.3f, .detune = 0.008f}, 0.22f);
    pad.duck = 0.7f;
    pad.spread = 0.5f;
    pad.reverbSend = 0.3f;
    pad.humanise = 0.0f;
    Track stabs = track(
        Instrument::pad,
        {.cutoff = 3200.0f, .resonance = 0.3f, .attack = 0.003f, .release = 0.06f, .detune = 0.01f}, 0.3f);
    stabs.pan = -0.2f;
    stabs.delaySend = 0.2f;
    Track arp = track(Instrument::pluck, {.cutoff = 3500.0f, .decay = 0.5f}, 1.0f);
    arp.pan = 0.3f;
    arp.delaySend = 0.25f;
    const std::vector<Step> drive = {{0, 2, 0}, {2, 2, 0},   {4, 2, 12}, {6, 2, 0},
                                     {8, 2, 0}, {10, 2, 12}, {12, 2, 0}, {14, 2, 7}};
    std::vector<Step> gallop;
    // Sixteenths on the root, jumping an octave on steps 2, 6, 10 and 14, the middle of each beat.
    for (int at = 0; at < 16; ++at) gallop.push_back({at, 1, at % 4 == 2 ? 12 : 0});
    for (int bar = 0; bar < song.bars; ++bar) {
        const Harmony& h = harmony[static_cast<std::size_t>(bar)];
        const bool lifted = bar >= 16;
        addPattern(bass, bar, h.bassRoot, lifted ? gallop : drive, lifted ? 0.7f : 0.85f);
        addChord(pad, bar * 4, 4.0, h.chord, 0.7f);
        if (bar >= 8) {
            // Each stab falls halfway between two beats and lasts 0.3 beats, or 0.12 seconds.
            for (int beat = 0; beat < 4; ++beat) addChord(stabs, bar * 4 + beat + 0.5, 0.3, h.chord, 0.7f);
        }
        if (bar >= 16 && bar < 24) addArpeggio(arp, bar, h.chord, 1, {0, 1, 2, 3, 4, 3, 2, 1}, 12, 0.55f);
    }

    Track lead = track(Instrument::lead,
                       {.cutoff = 2600.0f,
                        .resonance = 0.3f,
                        .envelope = 1.5f,
                        .attack = 0.005f,
                        .release = 0.08f,
                        .detune = 0.007f,
                        .drive = 0.4f,
                        .square = 0.2f,
                        .vibrato = 0.2f},
                       0.5f);
    lead.delaySend = 0.25f;
    lead.reverbSend = 0.2f;
    lead.pan = 0.1f;
    const std::vector<std::string> riff = {
        "E5:4 G5:2 B5:2! A5:4 G5:4", "E5:2 G5:2 E5:4 D5:2 C5:2 D5:4",
        "B4:4 D5:2 G5:2 F#5:4 D5:4", "A4:6 B4:2 D5:4 F#5:4",
        "E5:4 G5:2 B5:2! E6:4 D6:4", "C6:2 B5:2 G5:4 E5:2 G5:2 C6:4",
        "B5:4 A5:2 G5:2 D5:4 G5:4",  "F#5:8 A5:4 F#5:4",
    };
    const std::vector<std::string> highRiff = {
        "B5:2 B5:2 E6:4! D6:2 B5:2 A5:4", "G5:2 A5:2 B5:4 G5:4 E5:4", "D6:4 B5:2 G5:2 A5:4 B5:4",
        "F#5:6 E5:2 D5:4 F#5:4",          "E6:4 D6:2 B5:2 G5:4 B5:4", "C6:4 B5:2 A5:2 G5:4 E5:4",
        "D5:2 G5:2 B5:4 D6:4 B5:4",       "A5:8 F#5:4 D5:4",
    };
    // The two riffs must have the same number of bars, since one index walks both. They land in
    // bars 8 to 15 and 24 to 31.
    for (std::size_t i = 0; i < riff.size(); ++i) {
        addPhrase(lead, 4.0 * (8 + static_cast<int>(i)), riff[i], 0.8f);
        addPhrase(lead, 4.0 * (24 + static_cast<int>(i)), highRiff[i], 0.8f);
    }

    Track kick = track(Instrument::kick, {.decay = 1.0f, .drive = 0.3f}, 0.48f);
    Track snare = track(Instrument::snare, {.decay = 1.0f}, 0.57f);
    snare.reverbSend = 0.2f;
    Track clap = track(Instrument::clap, {.decay = 1.0f}, 0.6f);
    clap.reverbSend = 0.3f;
    Track hats = track(Instrument::closedHat, {.cutoff = 8000.0f, .decay = 1.0f}, 0.25f);
    hats.pan = 0.3f;
    hats.humanise = 0.15f;
    Track open = track(Instrument::openHat, {.cutoff = 7500.0f, .decay = 1.0f}, 0.18f);
    open.pan = -0.25f;
    // An open hat with a lower cutoff and six times the ring serves as the crash.
    Track crash = track(Instrument::openHat, {.cutoff = 5000.0f, .decay = 6.0f}, 0.2f);
    crash.reverbSend = 0.4f;
    crash.spread = 0.3f;

    for (int bar = 0; bar < song.bars; ++bar) {
        // Fills close each block, in bars 7, 15, 23 and 31. Bar 31 is also the last bar and an odd
        // one, so lastBar has to be tested first for its own patterns to win.
        const bool fillBar = bar % 8 == 7;
        const bool lastBar = bar == song.bars - 1;
        addDrumBar(kick, bar,
                   lastBar                       ? "x...x...x.x.x.x."
                   : (bar >= 16 && bar % 2 == 1) ? "x...x...x...x.x."
                                                 : "x...x...x...x...");
        addDrumBar(snare, bar,
                   lastBar   ? "....x...x.x.xxxx"
                   : fillBar ? "....x.......x.xx"
                             : "....x.......x...");
        if (bar >= 8) addDrumBar(clap, bar, "....x.......x...");
        addDrumBar(hats, bar, bar < 8 ? "x.o.x.o.x.o.x.o." : "xoxoxoxoxoxoxoxo");
        if (bar >= 8 && !lastBar) addDrumBar(open, bar, "..x...x...x...x.");
    }
    for (int bar : {0, 8, 16, 24}) addDrumBar(crash, bar, "x...............");

    song.tracks = {bass, pad, stabs, arp, lead, kick, snare, clap, hats, open, crash};
    return song;
}

}  // namespace synth
