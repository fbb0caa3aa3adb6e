#pragma once

#include <array>
#include <string>

#include "audio/sound_files.h"
#include "platform/sound_library.h"

// How one placed sound reaches one listener: volume 0..255 (0 is out of hearing) and pan 0..255.
struct Placement {
    int volume = 0;
    int pan = 0;
};

// Loudness falls off linearly with distance; the pan leaves the centre as the sound gets fainter.
Placement placeSound(int x, int y, int listenerX, int listenerY);

// One sound as a listener hears it: unplaced (on its own channel, full and centred) or placed.
struct SoundPlay {
    int sound = 0;
    bool placed = false;
    Placement placement;
};

struct SoundRequest {
    int sound = 0;
    int x = 0;  // level pixels; below 0 means no position
    int y = 0;
};

// The numbered match sounds plus one sample per fighter, and this frame's queue of requests.
class SoundBank {
public:
    // Room for every fighter's sample: two humans and twenty bots.
    static constexpr int sampleCapacity = sound::fixedCount + 22;
    static constexpr int requestTableSize = 50;
    static constexpr int noSound = -1;
    static constexpr int playCapacity = requestTableSize * 8;  // every request, for each of 8 listeners

    // Loads the fixed sounds.
    SoundBank();
    ~SoundBank();
    SoundBank(const SoundBank&) = delete;
    SoundBank& operator=(const SoundBank&) = delete;

    // Loads a fighter's sample and returns its sound number; with the table full it returns noSound.
    int addSample(const std::string& path);
    void enqueue(int x, int y, int sound);
    // Plays the queue for one listener, by distance and side; does not empty it.
    void playQueued(int listenerX, int listenerY);
    // The same in two steps: the queue as one more listener hears it, added to this frame's plays (which
    // a video's mixer reads), and then those plays on the sound device.
    void placeQueued(int listenerX, int listenerY);
    void playPlaced() const;

    std::array<std::string, sampleCapacity> samplePaths{};  // each sound's file in the content
    std::array<SoundPlay, playCapacity> plays{};
    int playCount = 0;

    std::array<platform::Sample, sampleCapacity> samples{};
    std::array<SoundRequest, requestTableSize> requests{};
    int requestCount = 0;
    int requestCapacity = requestTableSize - 1;
    int sampleCount = 0;
};

// The one music stream: the menu theme or the match theme, looping on the music channel.
void startMusic(const std::string& path);
void stopMusic();
