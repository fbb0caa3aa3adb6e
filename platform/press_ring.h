#pragma once

#include <array>

namespace platform {

// Presses waiting to be read, oldest first, in a fixed ring: a long match fills it without allocating.
// Presses beyond the capacity are dropped, so the first ones are never lost.
template <class Press, int capacity>
class PressRing {
public:
    bool empty() const { return size == 0; }
    void push(const Press& press) {
        if (size == capacity) return;
        presses[(first + size) % capacity] = press;
        ++size;
    }
    Press pop() {
        const Press press = presses[first];
        first = (first + 1) % capacity;
        --size;
        return press;
    }
    void clear() { size = 0; }

private:
    std::array<Press, capacity> presses{};
    int first = 0;
    int size = 0;
};

}  // namespace platform
