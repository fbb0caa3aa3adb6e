#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Handles of loaded sounds; a null handle is a failed load and plays nothing.
struct SampleData;
struct StreamData;
using Sample = SampleData*;
using Stream = StreamData*;

constexpr int musicChannel = 0;      // its volume is the music volume
constexpr int unplacedChannel = 1;   // sounds without a position
constexpr int anyFreeChannel = -1;   // never takes channel 0 or 1; the oldest sound when none is free

// Opens audio; with no audio device the game runs on in silence. Samples and music play at a fraction of
// their level, which leaves the mix headroom.
void soundInit(int mixingRate, int channels);
void soundClose();
bool soundAvailable();

// A sound of a few seconds is far smaller; the mixer's decoding of a large one takes many times its size.
constexpr std::size_t largestSampleFile = 2u << 20;
// The music is streamed from memory.
constexpr std::size_t largestStreamFile = 16u << 20;

// Why a file is not a sample this game plays: not a plain file, larger than largestSampleFile, not a PCM
// WAV the mixer takes. Empty when it is one.
std::string sampleFileFault(const std::string& path);
std::string sampleFault(const std::uint8_t* bytes, std::size_t size);

// A sample that plays once, from a WAV file, checked as sampleFileFault does; null when it fails.
Sample loadSample(const std::string& path);
Sample loadSampleFrom(const std::uint8_t* bytes, std::size_t size);
void freeSample(Sample sample);

// Starts the sample at full volume and centre pan; returns the channel taken, or -1 when none played.
// On anyFreeChannel with every channel busy, it replaces the sound that started longest ago.
int playSound(int channel, Sample sample);
// Volume 0..255 (255 full); on the music channel it sets the music volume.
void setVolume(int channel, int volume);
// Pan 0..255: 0 full left, 255 full right; at 128 both sides play at full level.
void setPan(int channel, int pan);

// Music that loops until stopped, from a plain file of at most largestStreamFile. A new stream replaces and
// frees the one before it. Null when it cannot be played.
Stream openStream(const std::string& path);
Stream openStreamFrom(const std::uint8_t* bytes, std::size_t size);
void playStream(int channel, Stream stream);
void stopStream(Stream stream);
// Length of the decoded music in seconds, or a negative value when unknown.
double streamLengthSeconds(Stream stream);

// What the mixer would give a channel, for tests of the value mapping (0..128 volume, 0..255 sides).
int mixerVolume(int volume);
// The music's mixer volume, which is lowered with the rest of the mix for headroom (the sounds' through
// the master volume).
int mixerMusicVolume(int volume);
void mixerPanning(int pan, int& left, int& right);
bool channelPlaying(int channel);

}  // namespace platform
