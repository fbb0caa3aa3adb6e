#pragma once

#include <array>
#include <cstdint>

#include "input/controls.h"
#include "shell/game_state.h"

// The actions of the frames in flight: a ring of frames from the oldest one not yet run.
class LockstepBuffer {
public:
    static constexpr std::uint32_t span = 32;

    // False when the frame lies outside the ring: already run, or too far ahead.
    bool put(std::uint32_t frame, int human, Actions actions);
    bool has(std::uint32_t frame, int human) const;
    Actions get(std::uint32_t frame, int human) const;
    // The frame has been run: its place is free for frame + span.
    void retire(std::uint32_t frame);
    std::uint32_t oldest() const { return base; }

private:
    bool holds(std::uint32_t frame) const { return frame >= base && frame - base < span; }

    std::array<std::array<Actions, maxHumans>, span> actions{};
    std::array<std::uint8_t, span> given{};  // one bit per human
    std::uint32_t base = 0;
};

// This machine's hashes of the last checkpoints, to compare with the ones other machines send.
class HashLog {
public:
    static constexpr int capacity = 16;

    void put(std::uint32_t frame, std::uint64_t hash);
    // False when the frame is not among the logged checkpoints.
    bool find(std::uint32_t frame, std::uint64_t& hash) const;

private:
    std::array<std::uint32_t, capacity> frames{};
    std::array<std::uint64_t, capacity> hashes{};
    int count = 0;
    int next = 0;
};
