#include "platform/sound_library.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/plain_file.h"

namespace platform {

struct SampleData {
    Mix_Chunk* chunk;
};

struct StreamData {
    Mix_Music* music;
    SDL_RWops* source;  // read while the music plays, so it is closed only after the music is freed
    std::vector<std::uint8_t> bytes;  // what source reads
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

std::uint32_t littleEndian(const std::uint8_t* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

// The format chunk of a WAV: plain PCM, as the game's own sounds are.
std::string formatFault(const std::uint8_t* body, std::uint32_t size) {
    if (size < 16) return "has a format chunk cut short";
    const std::uint32_t tag = littleEndian(body, 2);
    const std::uint32_t channels = littleEndian(body + 2, 2);
    const std::uint32_t rate = littleEndian(body + 4, 4);
    const std::uint32_t blockAlign = littleEndian(body + 12, 2);
    const std::uint32_t bits = littleEndian(body + 14, 2);
    if (tag != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2 || rate < 8000 || rate > 96000 ||
        blockAlign != channels * bits / 8) {
        return "is not PCM of 8 or 16 bits, 1 or 2 channels, 8000 to 96000 Hz";
    }
    return "";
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

namespace {

bool isRiff(const std::uint8_t* bytes, std::size_t size) { return size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0; }

// A WAV of PCM the mixer converts safely: an absurd rate made SDL's resampler overflow its allocation.
std::string wavFault(const std::uint8_t* bytes, std::size_t size) {
    if (size < 12 || !isRiff(bytes, size) || std::memcmp(bytes + 8, "WAVE", 4) != 0) return "is not a WAV sound";
    bool formatSeen = false;
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint32_t chunkSize = littleEndian(bytes + at + 4, 4);
        const std::uint8_t* body = bytes + at + 8;
        if (chunkSize > size - at - 8) return "has a chunk that runs past its end";
        if (std::memcmp(bytes + at, "fmt ", 4) == 0) {
            if (const std::string fault = formatFault(body, chunkSize); !fault.empty()) return fault;
            formatSeen = true;
        } else if (std::memcmp(bytes + at, "data", 4) == 0) {
            return formatSeen ? "" : "has its sound before its format";
        }
        at += 8 + chunkSize + (chunkSize & 1u);
    }
    return "holds no sound";
}

}  // namespace

std::string sampleFault(const std::uint8_t* bytes, std::size_t size) {
    if (size > largestSampleFile) return "is larger than " + sizeText(largestSampleFile);
    return wavFault(bytes, size);
}

std::string sampleFileFault(const std::string& path) {
    std::string bytes, fault;
    if (!readWholePlainFile(path, largestSampleFile, bytes, fault)) return fault;
    return sampleFault(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

Sample loadSample(const std::string& path) {
    if (!audioOpen) return nullptr;
    std::string bytes, fault;
    if (!readWholePlainFile(path, largestSampleFile, bytes, fault)) return nullptr;
    return loadSampleFrom(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

Sample loadSampleFrom(const std::uint8_t* bytes, std::size_t size) {
    // Only a checked WAV reaches the mixer, which would try its other decoders on anything else.
    if (!audioOpen || !sampleFault(bytes, size).empty()) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!source) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV_RW(source, 1);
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
    // A file that cannot be played still stops the music before it, as a new stream does.
    std::string bytes, fault;
    readWholePlainFile(path, largestStreamFile, bytes, fault);
    return openStreamFrom(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

Stream openStreamFrom(const std::uint8_t* bytes, std::size_t size) {
    if (!audioOpen || size > largestStreamFile) return nullptr;
    Mix_HaltMusic();
    freeStream(currentStream);
    currentStream = nullptr;
    auto stream = std::make_unique<StreamData>(StreamData{nullptr, nullptr, {bytes, bytes + size}});
    stream->source = SDL_RWFromConstMem(stream->bytes.data(), static_cast<int>(size));
    if (!stream->source) return nullptr;
    // Music is MP3, or a checked WAV; no other decoder of the mixer sees the bytes.
    const bool wav = isRiff(bytes, size);
    if (wav && !wavFault(bytes, size).empty()) {
        SDL_RWclose(stream->source);
        return nullptr;
    }
    stream->music = Mix_LoadMUSType_RW(stream->source, wav ? MUS_WAV : MUS_MP3, 0);
    if (!stream->music) {
        SDL_RWclose(stream->source);
        return nullptr;
    }
    currentStream = stream.release();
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
