#include "platform/sound_library.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {

struct SampleData {
    Mix_Chunk* chunk;
};

struct StreamData {
    Mix_Music* music;
    SDL_RWops* source;  // read while the music plays, so it is closed only after the music is freed
};

namespace {

constexpr int reservedChannels = 2;  // music and unplaced sounds never go to "any free channel"

// Many sounds and the music add up in one mix: each plays at 3/16 of its level, so that a heavy fight
// stays below full scale instead of clipping (bench/desktop_bench.sh measures it).
int withHeadroom(int mixerLevel) { return mixerLevel * 3 / 16; }

bool audioOpen = false;
Stream currentStream = nullptr;

// When each channel last started a sound, counted in starts, so that the oldest can be replaced.
constexpr int channelCapacity = 64;
std::array<std::uint64_t, channelCapacity> startedAt{};
std::uint64_t startCount = 0;
int channelCount = 0;

int oldestPlacedChannel() {
    int oldest = -1;
    for (int channel = reservedChannels; channel < channelCount; ++channel) {
        if (Mix_Playing(channel) && (oldest < 0 || startedAt[channel] < startedAt[oldest])) oldest = channel;
    }
    return oldest;
}

void freeStream(Stream stream) {
    if (!stream) return;
    Mix_FreeMusic(stream->music);
    SDL_RWclose(stream->source);
    delete stream;
}

}  // namespace

void soundInit(int mixingRate, int channels) {
    if (audioOpen) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(mixingRate, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;  // no audio device: the game plays on in silence
    }
    channelCount = Mix_AllocateChannels(std::min(channels, channelCapacity));
    Mix_ReserveChannels(reservedChannels);
    Mix_MasterVolume(withHeadroom(MIX_MAX_VOLUME));
    audioOpen = true;
}

void soundClose() {
    if (!audioOpen) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    freeStream(currentStream);
    currentStream = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioOpen = false;
}

bool soundAvailable() { return audioOpen; }

Sample loadSample(const std::string& path) {
    if (!audioOpen) return nullptr;
    // The mixer leaves a file it cannot identify open, so the file is ours to close in every case.
    SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
    if (!source) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 0);
    SDL_RWclose(source);
    return chunk ? new SampleData{chunk} : nullptr;
}

void freeSample(Sample sample) {
    if (!sample) return;
    if (audioOpen) Mix_FreeChunk(sample->chunk);
    delete sample;
}

int playSound(int channel, Sample sample) {
    if (!audioOpen || !sample) return -1;
    int playing = Mix_PlayChannel(channel, sample->chunk, 0);
    // Every free channel busy: the new sound replaces the oldest, rather than being lost.
    if (playing < 0 && channel == anyFreeChannel) {
        const int oldest = oldestPlacedChannel();
        if (oldest >= 0) playing = Mix_PlayChannel(oldest, sample->chunk, 0);
    }
    if (playing < 0) return -1;
    startedAt[playing] = ++startCount;
    // A new sound starts at full level in the centre, whatever the channel played before.
    Mix_Volume(playing, MIX_MAX_VOLUME);
    Mix_SetPanning(playing, 255, 255);
    return playing;
}

int mixerVolume(int volume) { return (std::clamp(volume, 0, 255) * MIX_MAX_VOLUME + 127) / 255; }

int mixerMusicVolume(int volume) { return withHeadroom(mixerVolume(volume)); }

void mixerPanning(int pan, int& left, int& right) {
    pan = std::clamp(pan, 0, 255);
    left = pan <= 128 ? 255 : (255 - pan) * 255 / 127;
    right = pan >= 128 ? 255 : pan * 255 / 128;
}

void setVolume(int channel, int volume) {
    if (!audioOpen) return;
    if (channel == musicChannel) {
        Mix_VolumeMusic(mixerMusicVolume(volume));
    } else if (channel > 0) {
        Mix_Volume(channel, mixerVolume(volume));
    }
}

void setPan(int channel, int pan) {
    if (!audioOpen || channel <= musicChannel) return;
    int left = 0;
    int right = 0;
    mixerPanning(pan, left, right);
    Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right));
}

Stream openStream(const std::string& path) {
    if (!audioOpen) return nullptr;
    Mix_HaltMusic();
    freeStream(currentStream);
    currentStream = nullptr;
    SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
    if (!source) return nullptr;
    Mix_Music* music = Mix_LoadMUS_RW(source, 0);
    if (!music) {
        SDL_RWclose(source);
        return nullptr;
    }
    currentStream = new StreamData{music, source};
    return currentStream;
}

void playStream(int, Stream stream) {
    if (!audioOpen || !stream) return;
    Mix_PlayMusic(stream->music, -1);
}

void stopStream(Stream stream) {
    if (!audioOpen || !stream || stream != currentStream) return;
    Mix_HaltMusic();
}

double streamLengthSeconds(Stream stream) {
    if (!audioOpen || !stream) return -1.0;
    return Mix_MusicDuration(stream->music);
}

bool channelPlaying(int channel) { return audioOpen && Mix_Playing(channel) != 0; }

}  // namespace platform
