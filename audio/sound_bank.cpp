/*
 * Keeps a numbered table of samples and turns queued requests into plays for a listener. enqueue
 * collects requests, placeQueued works out volume and pan and appends to plays, and playPlaced
 * hands those to the device. Only playQueued resets playCount, and nothing here resets
 * requestCount, so callers see to the rest.
 */
#include "audio/sound_bank.h"

#include <algorithm>
#include <cmath>

#include "shell/content_folder.h"

// A source 100 pixels to the right has volume 155, half 77 and pan 179; the same distance to the
// left gives pan 77. From 255 pixels on the volume is 0.
Placement placeSound(int x, int y, int listenerX, int listenerY) {
    const double dx = x - listenerX;
    const double dy = y - listenerY;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const int volume = std::max(0, static_cast<int>(255.0 - distance));
    const int half = volume / 2;
    // A source straight above or below counts as left.
    const int pan = x > listenerX ? 256 - half : half;
    // A very faint source on the right has half 0 and so pan 256, one more than the range allows.
    return {volume, std::clamp(pan, 0, 255)};
}

SoundBank::SoundBank() {
    for (const char* file : sound::files) {
        samplePaths[sampleCount] = contentPath(file);
        samples[sampleCount] = platform::loadSample(samplePaths[sampleCount]);
        ++sampleCount;
    }
}

SoundBank::~SoundBank() {
    for (int i = 0; i < sampleCount; ++i) platform::freeSample(samples[i]);
}

int SoundBank::addSample(const std::string& path) {
    // Callers may queue the noSound returned here: placeQueued skips numbers outside the table.
    if (sampleCount == sampleCapacity) return noSound;
    samplePaths[sampleCount] = contentPath(path);
    samples[sampleCount] = platform::loadSample(samplePaths[sampleCount]);
    return sampleCount++;
}

void SoundBank::enqueue(int x, int y, int sound) {
    if (requestCount >= requestCapacity) return;
    requests[requestCount++] = {sound, x, y};
}

void SoundBank::playQueued(int listenerX, int listenerY) {
    playCount = 0;
    placeQueued(listenerX, listenerY);
    playPlaced();
}

void SoundBank::placeQueued(int listenerX, int listenerY) {
    for (int i = 0; i < requestCount && playCount < playCapacity; ++i) {
        const SoundRequest& request = requests[i];
        if (request.sound < 0 || request.sound >= sampleCount) continue;
        if (request.x < 0 || request.y < 0) {
            plays[playCount++] = {request.sound, false, {}};
            continue;
        }
        const Placement placement = placeSound(request.x, request.y, listenerX, listenerY);
        // Requests out of hearing take no place in plays.
        if (placement.volume > 0) plays[playCount++] = {request.sound, true, placement};
    }
}

void SoundBank::playPlaced() const {
    for (int i = 0; i < playCount; ++i) {
        const SoundPlay& play = plays[i];
        const platform::Sample sample = samples[play.sound];
        if (!play.placed) {
            platform::playSound(platform::unplacedChannel, sample);
            continue;
        }
        const int channel = platform::playSound(platform::anyFreeChannel, sample);
        // No free channel: leave the others' volume alone.
        if (channel < 0) continue;
        platform::setVolume(channel, play.placement.volume);
        platform::setPan(channel, play.placement.pan);
    }
}
