#pragma once

#include <array>
#include <cstdint>

// The C library's additive generator: the very sequence of glibc's rand() after srand(seed), kept in our own
// state so that a draw is a few inline instructions instead of a call through the library's lock.
class RandomSequence {
public:
    // Unseeded, rand() behaves as if seeded with 1.
    RandomSequence() { seed(1); }

    void seed(unsigned value);

    // 0 to 2^31 - 1, as rand() returns it.
    int next() {
        const std::uint32_t value = table[front] += table[rear];
        front = front + 1 == degree ? 0 : front + 1;
        rear = rear + 1 == degree ? 0 : rear + 1;
        return static_cast<int>(value >> 1);
    }

private:
    static constexpr int degree = 31;
    static constexpr int separation = 3;

    std::array<std::uint32_t, degree> table{};
    int front = separation;
    int rear = 0;
};
