/*
 * Turns hand-written phrases, drum steps and chords into timed notes, and renders a Song into one
 * seamless stereo loop. Each track's notes are voiced one by one and mixed into buffers exactly
 * one loop long, wrapping at the end. The tracks share a dry mix and two mono effect inputs, which
 * must be complete before the reverb and delay run and add their output to the same mix. Mastering
 * comes last because it scales by the peak of the finished sum.
 */
#include "tools/assets/sound_sequencer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "tools/assets/sound_dsp.h"
#include "tools/assets/sound_instruments.h"

namespace synth {

namespace {

constexpr float rate = static_cast<float>(musicRate);

// Marked noreturn because callers go on as if the text were valid after their check.
[[noreturn]] void badNotation(const std::string& what) {
    throw std::invalid_argument("bad music notation: " + what);
}

// Adds source into a loop buffer from start on, wrapping past the end to the beginning.
void mixCircular(std::vector<float>& loop, const std::vector<float>& source, std::size_t start, float gain) {
    // The loop must not be empty. A source longer than the loop goes round more than once and adds
    // onto itself.
    std::size_t at = start % loop.size();
    for (float s : source) {
        loop[at] += s * gain;
        if (++at == loop.size()) at = 0;
    }
}

std::size_t frameAt(const Song& song, double beat) {
    return static_cast<std::size_t>(std::llround(beat * song.beatSeconds() * rate));
}

// The gain of a ducked track: down after every beat, back up before the next.
float duckGain(const Song& song, float duck, std::size_t frame) {
    if (duck <= 0.0f) return 1.0f;
    const double beats = static_cast<double>(frame) / rate / song.beatSeconds();
    // Seconds since the last whole beat. At 150 beats a minute, frame 22050 is 0.5 seconds or 1.25
    // beats in, which gives 0.25 * 0.4 = 0.1 seconds.
    const auto sinceBeat = static_cast<float>((beats - std::floor(beats)) * song.beatSeconds());
    return 1.0f - duck * decay(sinceBeat, 0.09f);
}

struct Bus {
    std::vector<float> left;
    std::vector<float> right;
    explicit Bus(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
};

void addTrack(const Song& song, const Track& track, std::size_t trackIndex, Bus& dry,
              std::vector<float>& reverbIn, std::vector<float>& delayIn) {
    // Every track has its own random sequence, so adding notes to one leaves the variations of the
    // others alone. The draws are made even when humanise or spread is zero, so changing those
    // amounts does not shift later draws.
    Random rng(song.seed * 1000 + trackIndex);
    const std::size_t frames = dry.left.size();
    std::vector<float> leftPart(frames, 0.0f);
    std::vector<float> rightPart(frames, 0.0f);
    for (const NoteEvent& note : track.notes) {
        NoteEvent played = note;
        played.velocity = std::clamp(note.velocity * (1.0f + track.humanise * rng.bipolar()), 0.0f, 1.0f);
        const std::vector<float> sound =
            renderNote(track.instrument, track.timbre, played, song.beatSeconds(), rng.next());
        const float pan = std::clamp(track.pan + track.spread * rng.bipolar(), -1.0f, 1.0f);
        // Equal power across the field, unity in the centre.
        const float angle = (pan + 1.0f) * 0.125f * twoPi;
        // Rounding can land a late note exactly on the loop's length; the remainder brings it back
        // to frame 0.
        const std::size_t start = frameAt(song, note.beat) % frames;
        // At pan 1 the angle is a quarter turn, so the left gets 0 and the right 1.414; at pan 0
        // both get 1.
        mixCircular(leftPart, sound, start, std::cos(angle) * 1.41421356f);
        mixCircular(rightPart, sound, start, std::sin(angle) * 1.41421356f);
    }
    for (std::size_t f = 0; f < frames; ++f) {
        // Ducking is applied to the mixed loop and not to single notes, so tails that wrapped
        // round dip with the beat as well. The sends below are taken after it and dip too.
        const float gain = track.gain * duckGain(song, track.duck, f);
        const float l = leftPart[f] * gain;
        const float r = rightPart[f] * gain;
        dry.left[f] += l;
        dry.right[f] += r;
        reverbIn[f] += 0.5f * (l + r) * track.reverbSend;
        delayIn[f] += 0.5f * (l + r) * track.delaySend;
    }
}

// Effects with memory run round the loop twice and keep the second pass, which starts in the state the end of
// the loop leaves them in.
void addReverb(const Song& song, const std::vector<float>& in, Bus& out) {
    Reverb left(rate, song.reverbSize, song.reverbDamping, 0);
    Reverb right(rate, song.reverbSize, song.reverbDamping, 23);
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t f = 0; f < in.size(); ++f) {
            const float l = left.process(in[f]);
            const float r = right.process(in[f]);
            if (pass == 1) {
                out.left[f] += l;
                out.right[f] += r;
            }
        }
    }
}

// A ping-pong echo: each repeat crosses to the other side and loses some brightness.
void addDelay(const Song& song, const std::vector<float>& in, Bus& out) {
    const auto length = static_cast<int>(std::lround(song.delayBeats * song.beatSeconds() * rate));
    DelayLine toLeft(length);
    DelayLine toRight(length);
    OnePole dullLeft;
    OnePole dullRight;
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t f = 0; f < in.size(); ++f) {
            // Input enters only the left line, so the first echo is on the left at full level.
            // With a feedback of 0.4 the next is on the right at 0.4 and the third on the left at
            // 0.16, before the filters dull them.
            const float l = toLeft.read();
            const float r = toRight.read();
            toLeft.write(in[f] + dullRight.lowpass(r, 3500.0f, rate) * song.delayFeedback);
            toRight.write(dullLeft.lowpass(l, 3500.0f, rate) * song.delayFeedback);
            if (pass == 1) {
                out.left[f] += l;
                out.right[f] += r;
            }
        }
    }
}

// A note name such as "C#4" or "Bb3" as a MIDI note number; C4 is 60.
float noteNumber(const std::string& name) {
    static constexpr std::array<int, 7> steps = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') badNotation(name);
    int note = steps[static_cast<std::size_t>(name[0] - 'A')];
    std::size_t at = 1;
    for (; at < name.size() && (name[at] == '#' || name[at] == 'b'); ++at) note += name[at] == '#' ? 1 : -1;
    // Exactly one character, the octave digit, must be left after the accidentals. Bb3 is 11 - 1 =
    // 10 above its C, giving 12 * 4 + 10 = 58.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') badNotation(name);
    return static_cast<float>(12 * (name[at] - '0' + 1) + note);
}

// Peaks just under full scale after a gentle rounding of the loudest hits.
void master(StereoWave& wave) {
    // The floor avoids dividing by zero when the song is silent.
    const float highest = std::max(wave.peak(), 1e-6f);
    constexpr float drive = 1.3f;
    // Scales the curve so that a sample at the peak comes out at 0.85. One at half the peak gives
    // about 0.56 instead of 0.425, so quieter parts come up relative to the peaks.
    const float shape = 0.85f / std::tanh(drive);
    for (std::vector<float>* channel : {&wave.left, &wave.right}) {
        for (float& s : *channel) s = shape * std::tanh(drive * s / highest);
    }
}

}  // namespace

std::size_t Song::loopFrames() const {
    return static_cast<std::size_t>(std::llround(beats() * beatSeconds() * rate));
}

void addPhrase(Track& track, double startBeat, const std::string& phrase, float velocity) {
    std::istringstream words(phrase);
    std::string word;
    double beat = startBeat;
    while (words >> word) {
        // The accent mark has to go first, so that only digits remain after the colon.
        const bool accent = word.back() == '!';
        if (accent) word.pop_back();
        const std::size_t colon = word.find(':');
        if (colon == std::string::npos || colon + 1 == word.size()) badNotation(word);
        const std::string name = word.substr(0, colon);
        const std::string sixteenths = word.substr(colon + 1);
        // At most three digits are accepted, which keeps std::stoi within range. A zero length is
        // refused as well.
        if (sixteenths.find_first_not_of("0123456789") != std::string::npos || sixteenths.size() > 3 ||
            std::stoi(sixteenths) == 0) {
            badNotation(word);
        }
        const double length = std::stoi(sixteenths) / 4.0;
        if (name != "-") {
            track.notes.push_back(
                {beat, length, noteNumber(name), accent ? std::fmin(1.0f, velocity * 1.25f) : velocity});
        }
        // Rests move the time forward too; they just add no note.
        beat += length;
    }
}

// Pattern length is not checked against the bar, so a longer one runs on into the next. Step 14 of
// bar 7 falls on beat 28 + 3.5 = 31.5. The pitch is only a filler, since drums ignore it.
void addDrumBar(Track& track, int bar, const std::string& steps, int beatsPerBar) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const double beat = bar * beatsPerBar + i / 4.0;
        if (steps[i] == 'x')
            track.notes.push_back({beat, 0.25, 60.0f, 1.0f});
        else if (steps[i] == 'o')
            track.notes.push_back({beat, 0.25, 60.0f, 0.55f});
        else if (steps[i] != '.')
            badNotation(steps);
    }
}

void addChord(Track& track, double startBeat, double lengthBeats, const std::vector<int>& pitches,
              float velocity) {
    for (int pitch : pitches)
        track.notes.push_back({startBeat, lengthBeats, static_cast<float>(pitch), velocity});
}

StereoWave renderSong(const Song& song) {
    const std::size_t frames = song.loopFrames();
    // The loop length must be above zero, because note starts are wrapped by dividing by it.
    Bus mix(frames);
    std::vector<float> reverbIn(frames, 0.0f);
    std::vector<float> delayIn(frames, 0.0f);
    for (std::size_t i = 0; i < song.tracks.size(); ++i)
        addTrack(song, song.tracks[i], i, mix, reverbIn, delayIn);
    addReverb(song, reverbIn, mix);
    addDelay(song, delayIn, mix);
    StereoWave wave;
    wave.rate = musicRate;
    wave.left = std::move(mix.left);
    wave.right = std::move(mix.right);
    master(wave);
    return wave;
}

}  // namespace synth
