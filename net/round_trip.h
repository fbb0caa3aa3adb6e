#pragma once

#include <array>
#include <cstdint>

#include "net/enet_io.h"

// The round trip to one machine during a match, as this machine's own actions measure it: from when the
// actions of a frame first go out to when the other machine says it holds them. Every packet of actions
// says so, so there is a sample nearly every frame; the median of the last ones is what a lost or a late
// packet does not move.
class RoundTrip {
public:
    // The own actions below `below` have gone out now; those past the last call for the first time.
    void sent(std::uint32_t below, net::Clock::time_point now);
    // The other machine holds the own actions below `below`, as heard now (packets may come out of order).
    void held(std::uint32_t below, net::Clock::time_point now);
    // The median of the last samples in seconds; below 0 before the first.
    double seconds() const;

private:
    struct Sent {
        std::uint32_t below = 0;
        net::Clock::time_point at{};
    };
    static constexpr int sendCapacity = 64;
    static constexpr int sampleCapacity = 45;  // half a second of frames

    std::array<Sent, sendCapacity> sends{};  // oldest first from `firstSend`
    int firstSend = 0;
    int sendCount = 0;
    std::uint32_t sentBelow = 0;
    std::uint32_t heldBelow = 0;
    std::array<double, sampleCapacity> samples{};
    int sampleCount = 0;
    int nextSample = 0;
};
