#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/sound_wave.h"

namespace synth {

constexpr int musicRate = 44100;

enum class Instrument { kick, snare, clap, closedHat, openHat, shaker, bass, pad, pluck, lead, bell };

// How an instrument is voiced; each instrument reads the fields it needs.
struct Timbre {
    float cutoff = 2000.0f;  // filter cutoff in Hz
    float resonance = 0.2f;  // 0..1
    float envelope = 2.0f;   // how far the filter opens on each note, as a multiple of the cutoff
    float attack = 0.005f;   // seconds
    float release = 0.08f;   // seconds
    float decay = 1.0f;      // drums and plucks: length of the ring, 1 is the instrument's own
    float detune = 0.006f;   // pads and leads: spread of the voices, as a frequency ratio
    float drive = 0.0f;      // saturation 0..1
    float square = 0.0f;     // basses and leads: square mixed into the saw, 0..1
    float sub = 0.0f;        // basses: a sine an octave down, 0..1
    float vibrato = 0.0f;    // leads: depth in semitones
};

struct NoteEvent {
    double beat;     // start, in beats from the start of the loop
    double length;   // in beats
    float pitch;     // MIDI note number; drums ignore it
    float velocity;  // 0..1
};

struct Track {
    Instrument instrument;
    Timbre timbre;
    float gain = 1.0f;
    float pan = 0.0f;     // -1 left .. 1 right
    float spread = 0.0f;  // each note panned up to this far from pan, at random
    float reverbSend = 0.0f;
    float delaySend = 0.0f;
    float duck = 0.0f;       // 0..1: dips after every beat, pumping with the kick
    float humanise = 0.05f;  // random velocity change per note
    std::vector<NoteEvent> notes;
};

struct Song {
    double beatsPerMinute = 120.0;
    int bars = 16;
    int beatsPerBar = 4;
    float reverbSize = 0.6f;
    float reverbDamping = 0.4f;
    double delayBeats = 0.75;
    float delayFeedback = 0.35f;
    std::uint64_t seed = 1;
    std::vector<Track> tracks;

    double beatSeconds() const { return 60.0 / beatsPerMinute; }
    double beats() const { return static_cast<double>(bars) * beatsPerBar; }
    // Frames of one pass through the loop.
    std::size_t loopFrames() const;
};

// Writing music by hand. A phrase is a line of notes of sixteenths: "E4:2 G4:2 -:4 B4:8!", where "-" is a
// rest, the number after the colon is the length in sixteenths, and "!" accents the note. Steps of
// drum patterns are sixteenths too: 'x' a full hit, 'o' a soft one, '.' nothing.
void addPhrase(Track& track, double startBeat, const std::string& phrase, float velocity = 0.8f);
void addDrumBar(Track& track, int bar, const std::string& steps, int beatsPerBar = 4);
void addChord(Track& track, double startBeat, double lengthBeats, const std::vector<int>& pitches,
              float velocity = 0.7f);

// Renders one pass of the loop. Notes that ring past the end come round again at the start, as they do when
// the loop repeats, and the reverb and delay run in their steady state, so the loop point is seamless.
StereoWave renderSong(const Song& song);

}  // namespace synth
