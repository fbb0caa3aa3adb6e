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
    int next() { return step(front, rear); }

    // Moves on as `count` draws would, the position in registers: each table store could alias it.
    void skip(int count) {
        drawInLoop([count](auto& draw) {
            for (int i = 0; i < count; ++i) draw();
        });
    }

    // Runs body(draw), where each draw() is next(), with the sequence's position in local copies: a loop
    // that draws per element and writes bytes keeps it in registers instead of storing it every draw.
    template <typename Body>
    void drawInLoop(Body body) {
        int f = front;
        int r = rear;
        auto draw = [this, &f, &r] { return step(f, r); };
        body(draw);
        front = f;
        rear = r;
    }

private:
    int step(int& f, int& r) {
        const std::uint32_t value = table[f] += table[r];
        f = f + 1 == degree ? 0 : f + 1;
        r = r + 1 == degree ? 0 : r + 1;
        return static_cast<int>(value >> 1);
    }

    static constexpr int degree = 31;
    static constexpr int separation = 3;

    std::array<std::uint32_t, degree> table{};
    int front = separation;
    int rear = 0;
};
