#pragma once

#include <array>
#include <cstdint>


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
