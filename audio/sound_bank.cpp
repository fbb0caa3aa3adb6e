#include "audio/sound_bank.h"

#include <algorithm>
#include <cmath>

#include "shell/content_folder.h"

Placement placeSound(int x, int y, int listenerX, int listenerY) {
    const double dx = x - listenerX;
    const double dy = y - listenerY;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const int volume = std::max(0, static_cast<int>(255.0 - distance));
    const int half = volume / 2;
    // A source straight above or below counts as left.
    const int pan = x > listenerX ? 256 - half : half;
    return {volume, std::clamp(pan, 0, 255)};
}

SoundBank::SoundBank() {
    for (const char* file : sound::files) samples[sampleCount++] = platform::loadSample(contentPath(file));
}

SoundBank::~SoundBank() {
    for (int i = 0; i < sampleCount; ++i) platform::freeSample(samples[i]);
}

int SoundBank::addSample(const std::string& path) {
    if (sampleCount == sampleCapacity) return noSound;
    samples[sampleCount] = platform::loadSample(contentPath(path));
    return sampleCount++;
}

void SoundBank::enqueue(int x, int y, int sound) {
    if (requestCount >= requestCapacity) return;
    requests[requestCount++] = {sound, x, y};
}

void SoundBank::playQueued(int listenerX, int listenerY) {
    for (int i = 0; i < requestCount; ++i) {
        const SoundRequest& request = requests[i];
        if (request.sound < 0 || request.sound >= sampleCount) continue;
        const platform::Sample sample = samples[request.sound];
        if (request.x < 0 || request.y < 0) {
            platform::playSound(platform::unplacedChannel, sample);
            continue;
        }
        const Placement placement = placeSound(request.x, request.y, listenerX, listenerY);
        if (placement.volume == 0) continue;
        const int channel = platform::playSound(platform::anyFreeChannel, sample);
        // No free channel: leave the others' volume alone.
        if (channel < 0) continue;
        platform::setVolume(channel, placement.volume);
        platform::setPan(channel, placement.pan);
    }
}
