// The small sequencer the music loops are written with.
#include "tools/assets/sound_sequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/assets/sound_music.h"

using synth::Instrument;
using synth::Song;
using synth::Track;

namespace {

// At 120 beats a minute a beat lasts 0.5 s, so one bar of four beats is 2 s, or 88200 samples at
// 44100 a second. The sample positions in the tests below are worked out from this.
Song oneBarSong(Track track) {
    Song song;
    song.beatsPerMinute = 120.0;
    song.bars = 1;
    song.tracks = {std::move(track)};
    return song;
}

// Largest absolute sample in [from, to). Nothing checks the range against the size, so `to` must
// not exceed it; an empty range gives 0.
float loudestIn(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    float peak = 0.0f;
    for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

}  // namespace

TEST(MusicNotation, PhrasesCountInSixteenthsWithRestsAndAccents) {
    Track track{};
    synth::addPhrase(track, 4.0, "E4:2 -:2 G#4:4! Bb3:8", 0.6f);
    // The rest makes no note but moves the time on: E4 starts at 4.0 and takes two sixteenths (0.5
    // beat), the rest runs to 5.0, G#4 fills four sixteenths, and Bb3 starts at 6.0.
    ASSERT_EQ(track.notes.size(), 3u);
    EXPECT_DOUBLE_EQ(track.notes[0].beat, 4.0);
    EXPECT_DOUBLE_EQ(track.notes[0].length, 0.5);
    EXPECT_FLOAT_EQ(track.notes[0].pitch, 64.0f);
    EXPECT_DOUBLE_EQ(track.notes[1].beat, 5.0);
    EXPECT_FLOAT_EQ(track.notes[1].pitch, 68.0f);
    EXPECT_GT(track.notes[1].velocity, track.notes[0].velocity);
    EXPECT_DOUBLE_EQ(track.notes[2].beat, 6.0);
    EXPECT_DOUBLE_EQ(track.notes[2].length, 2.0);
    EXPECT_FLOAT_EQ(track.notes[2].pitch, 58.0f);
}

TEST(MusicNotation, DrumStepsAreSixteenthsOfTheirBar) {
    Track track{};
    synth::addDrumBar(track, 2, "x..o............");
    ASSERT_EQ(track.notes.size(), 2u);
    // Bars count from zero, so bar 2 starts at beat 2 * 4 = 8. The `o` is at step 3, which adds 3
    // * 0.25 beat.
    EXPECT_DOUBLE_EQ(track.notes[0].beat, 8.0);
    EXPECT_DOUBLE_EQ(track.notes[1].beat, 8.75);
    EXPECT_LT(track.notes[1].velocity, track.notes[0].velocity);
}

TEST(MusicNotation, MistakesAreRefused) {
    // In turn: a letter that is no note, no length, an empty length, octave 9, a stray character
    // before the octave, characters after the length, and a length of zero.
    for (const char* phrase : {"H4:2", "E4", "E4:", "E9:2", "Ex4:2", "E4:2x", "E4:0"}) {
        Track track{};
        EXPECT_THROW(synth::addPhrase(track, 0.0, phrase), std::invalid_argument) << phrase;
    }
    Track drums{};
    EXPECT_THROW(synth::addDrumBar(drums, 0, "x..?"), std::invalid_argument);
}

TEST(Sequencer, NotesRingingPastTheEndComeRoundAtTheStart) {
    Track pad{};
    pad.instrument = Instrument::pad;
    // Short edges keep the silent stretch clear: the held note ends 0.5 s into the loop and its
    // release is over by 0.51 s, before the check from 0.6 s.
    pad.timbre.attack = 0.01f;
    pad.timbre.release = 0.01f;
    // One bar at 120 is two seconds; this note is held from 1.5 s to 2.5 s.
    pad.notes.push_back({3.0, 2.0, 57.0f, 1.0f});
    const synth::StereoWave loop = synth::renderSong(oneBarSong(pad));
    ASSERT_EQ(loop.left.size(), 88200u);
    EXPECT_GT(loudestIn(loop.left, 0, 4410), 0.2f);        // the held half second wraps round
    EXPECT_LT(loudestIn(loop.left, 26460, 61740), 0.01f);  // 0.6 s to 1.4 s stays silent
    EXPECT_GT(loudestIn(loop.left, 66150, 88200), 0.2f);
}

TEST(Sequencer, EchoesOfTheEndAreHeardAtTheStart) {
    Track hit{};
    hit.instrument = Instrument::snare;
    hit.delaySend = 1.0f;
    hit.humanise = 0.0f;
    hit.notes.push_back({3.5, 0.25, 60.0f, 1.0f});
    Song song = oneBarSong(hit);
    // One beat is 0.5 s here. The hit at beat 3.5 sounds at 1.75 s, so its echo falls at 2.25 s,
    // which is 0.25 s or sample 11025 after the wrap.
    song.delayBeats = 1.0;
    const synth::StereoWave loop = synth::renderSong(song);
    // The echo one beat after 1.75 s lands at 0.25 s of the next pass; the dry loop is silent there.
    EXPECT_GT(loudestIn(loop.right, 11025, 13000) + loudestIn(loop.left, 11025, 13000), 0.05f);
}

TEST(Sequencer, PannedTracksFavourTheirSide) {
    Track lead{};
    lead.instrument = Instrument::lead;
    lead.pan = -1.0f;
    lead.notes.push_back({0.0, 2.0, 69.0f, 1.0f});
    const synth::StereoWave loop = synth::renderSong(oneBarSong(lead));
    // The two-beat note lasts 1 s, so the first 44100 samples cover it whole.
    EXPECT_GT(loudestIn(loop.left, 0, 44100), 0.5f);
    EXPECT_LT(loudestIn(loop.right, 0, 44100), 0.01f);
}

TEST(Sequencer, ThemesLastAtLeast45SecondsAndTheMatchRunsFaster) {
    const Song menu = synth::menuTheme();
    const Song match = synth::matchTheme();
    EXPECT_GE(menu.beats() * menu.beatSeconds(), 45.0);
    EXPECT_GE(match.beats() * match.beatSeconds(), 45.0);
    EXPECT_GT(match.beatsPerMinute, menu.beatsPerMinute * 1.5);
}
