#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "audio/sound_bank.h"
#include "video/decoded_sound.h"

// The game's sound mix made again for a video: the same channels (music, unplaced sounds, then the placed
// ones, the oldest giving way when all are busy), the same volumes, pans and headroom, the music looping
// from the start of the match.
class MatchMixer {
public:
    static constexpr int channelCount = 32;  // as the game opens its audio

    // `sounds` by sound number; `music` empty for a match without music. Both outlive the mixer.
    MatchMixer(const std::vector<DecodedSound>& sounds, const DecodedSound& music);

    // Starts a frame's plays now, in their order, as the sound device would.
    void start(const SoundPlay* plays, int count);
    // The next `frames` sample frames of the mix, appended to `out` (interleaved stereo).
    void mix(std::size_t frames, std::vector<std::int16_t>& out);
    // Moves the music on, unheard, as if `frames` sample frames had played.
    void skipMusic(std::size_t frames);

private:
    struct Channel {
        const DecodedSound* sound = nullptr;  // null: free
        std::size_t at = 0;
        int gain = 0;  // 0..128 after the headroom and the channel's volume
        int left = 255;
        int right = 255;
        std::uint64_t startedAt = 0;
    };

    int freePlacedChannel() const;
    void begin(int channel, int sound);

    const std::vector<DecodedSound>& sounds;
    const DecodedSound& music;
    std::size_t musicAt = 0;
    std::array<Channel, channelCount> channels{};
    std::uint64_t starts = 0;
};
