/*
 * Measures round trips by queueing the time each new stretch of own actions went out, turning each
 * answer into one sample, and giving the median of the samples kept.
 */
#include "net/round_trip.h"

#include <algorithm>
#include <chrono>

void RoundTrip::sent(std::uint32_t below, net::Clock::time_point now) {
    if (below <= sentBelow) return;
    sentBelow = below;
    // Full when the other machine has said nothing for a long while: the oldest go.
    if (sendCount == sendCapacity) {
        firstSend = (firstSend + 1) % sendCapacity;
        --sendCount;
    }
    sends[(firstSend + sendCount) % sendCapacity] = {below, now};
    ++sendCount;
}

void RoundTrip::held(std::uint32_t below, net::Clock::time_point now) {
    if (below <= heldBelow) return;
    heldBelow = below;
    // The newest send it covers is the one it answers.
    bool answered = false;
    net::Clock::time_point at{};
    // With sends below 5, 6 and 7 queued, an answer of 6 removes the first two, is timed from the
    // second and leaves 7 waiting.
    while (sendCount > 0 && sends[firstSend].below <= below) {
        at = sends[firstSend].at;
        answered = true;
        firstSend = (firstSend + 1) % sendCapacity;
        --sendCount;
    }
    if (!answered) return;
    samples[nextSample] = std::chrono::duration<double>(now - at).count();
    nextSample = (nextSample + 1) % sampleCapacity;
    sampleCount = std::min(sampleCount + 1, sampleCapacity);
}

double RoundTrip::seconds() const {
    if (sampleCount == 0) return -1.0;
    // nth_element reorders what it works on, so it gets a copy; `samples` must keep its ring order
    // for the next overwrite.
    std::array<double, sampleCapacity> sorted = samples;
    double* middle = sorted.data() + sampleCount / 2;
    std::nth_element(sorted.data(), middle, sorted.data() + sampleCount);
    return *middle;
}
