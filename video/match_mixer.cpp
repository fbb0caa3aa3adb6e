/*
 * Adds looping music and up to 32 channels of decoded sounds into 16-bit stereo. start puts each
 * play on a channel, and mix moves the music and every busy channel on by the frames asked for,
 * freeing those that end. Positions carry over between calls, so the plays of a moment must be
 * started before the stretch they are to be heard in is mixed.
 */
#include "video/match_mixer.h"

#include <algorithm>

#include "platform/sound_library.h"

namespace {

constexpr int fullVolume = 128;
constexpr int reservedChannels = 2;
// The master volume the game sets for its sounds' headroom, and the music's volume in the match.
const int masterVolume = platform::mixerVolume(255) * 3 / 16;
constexpr int matchMusicVolume = 100;

// Clips after every addition, so the order of adding counts: 30000 + 10000 - 10000 gives 22767,
// not 30000.
void addClamped(std::int16_t& into, int value) {
    into = static_cast<std::int16_t>(std::clamp(into + value, -32768, 32767));
}

}  // namespace

MatchMixer::MatchMixer(const std::vector<DecodedSound>& sounds, const DecodedSound& music)
    : sounds(sounds), music(music) {}

// The first free channel, or else the one with the lowest startedAt. The reserved channels are
// never given out, however busy the rest are.
int MatchMixer::freePlacedChannel() const {
    for (int c = reservedChannels; c < channelCount; ++c) {
        if (!channels[c].sound) return c;
    }
    int oldest = reservedChannels;
    for (int c = reservedChannels; c < channelCount; ++c) {
        if (channels[c].startedAt < channels[oldest].startedAt) oldest = c;
    }
    return oldest;
}

void MatchMixer::begin(int channel, int sound) {
    Channel& c = channels[channel];
    // An unknown number or a sound without samples leaves the channel free, yet whatever played
    // there is still cut off.
    const bool known = sound >= 0 && static_cast<std::size_t>(sound) < sounds.size() && sounds[sound].frames() > 0;
    c = Channel{known ? &sounds[sound] : nullptr, 0, masterVolume, 255, 255, ++starts};
}

void MatchMixer::start(const SoundPlay* plays, int count) {
    for (int i = 0; i < count; ++i) {
        const SoundPlay& play = plays[i];
        if (!play.placed) {
            // Unplaced sounds share one channel, so a new one cuts off the last.
            begin(platform::unplacedChannel, play.sound);
            continue;
        }
        const int channel = freePlacedChannel();
        begin(channel, play.sound);
        Channel& c = channels[channel];
        // Both factors are on a scale of 128: a masterVolume of 24 and a volume of 64 give 24 * 64
        // / 128 = 12.
        c.gain = masterVolume * platform::mixerVolume(play.placement.volume) / fullVolume;
        platform::mixerPanning(play.placement.pan, c.left, c.right);
    }
}

void MatchMixer::mix(std::size_t frames, std::vector<std::int16_t>& out) {
    const std::size_t at = out.size();
    out.resize(at + frames * 2, 0);
    std::int16_t* mixed = out.data() + at;
    // The music first, then each channel, each added with the clipping of the sound device's mix.
    if (music.frames() > 0) {
        const int gain = platform::mixerMusicVolume(matchMusicVolume);
        for (std::size_t f = 0; f < frames; ++f) {
            const std::int16_t* sample = &music.samples[2 * musicAt];
            addClamped(mixed[2 * f], sample[0] * gain / fullVolume);
            addClamped(mixed[2 * f + 1], sample[1] * gain / fullVolume);
            // Wrapping at once keeps musicAt below the length, so the next read is always inside
            // the samples.
            if (++musicAt == music.frames()) musicAt = 0;
        }
    }
    for (Channel& c : channels) {
        if (!c.sound) continue;
        const float left = c.left / 255.0f;
        const float right = c.right / 255.0f;
        const std::size_t playing = std::min(frames, c.sound->frames() - c.at);
        // There is at least one frame left here: begin takes no empty sound, and a channel that
        // reaches its end is freed below.
        const std::int16_t* sample = &c.sound->samples[2 * c.at];
        for (std::size_t f = 0; f < playing; ++f) {
            addClamped(mixed[2 * f], static_cast<std::int16_t>(sample[2 * f] * left) * c.gain / fullVolume);
            addClamped(mixed[2 * f + 1], static_cast<std::int16_t>(sample[2 * f + 1] * right) * c.gain / fullVolume);
        }
        c.at += playing;
        if (c.at == c.sound->frames()) c.sound = nullptr;
    }
}

void MatchMixer::skipMusic(std::size_t frames) {
    if (music.frames() > 0) musicAt = (musicAt + frames) % music.frames();
}
