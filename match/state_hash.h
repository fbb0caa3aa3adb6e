#pragma once

#include <cstddef>
#include <cstdint>

// A 64-bit hash built up piece by piece; equal pieces in equal order give equal hashes on every machine.
class StateHasher {
public:
    void add(std::uint64_t value);
    void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void add(float value);
    void add(double value);
    // A block of bytes, eight at a time in four lanes: the terrain is most of the state.
    void addBytes(const std::uint8_t* bytes, std::size_t count);
    std::uint64_t value() const;

private:
    std::uint64_t state = 0x6b656c766f2d3634ULL;
};

std::uint64_t hashBytes(const std::uint8_t* bytes, std::size_t count);

// Everything that decides how the match in progress goes on: fighters, items, projectiles, droplets,
// effects, terrain, scoreboard and tuning. The speed factor is left out: each frame's input sets it.
std::uint64_t matchStateHash();
