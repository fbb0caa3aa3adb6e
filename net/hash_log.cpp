/*
 * Keeps the latest 16 frame hashes in a ring: once it is full, put overwrites the oldest, and find
 * then no longer knows that frame.
 */
#include "net/hash_log.h"

void HashLog::put(std::uint32_t frame, std::uint64_t hash) {
    frames[next] = frame;
    hashes[next] = hash;
    next = (next + 1) % capacity;
    if (count < capacity) ++count;
}

bool HashLog::find(std::uint32_t frame, std::uint64_t& hash) const {
    for (int i = 0; i < count; ++i) {
        if (frames[i] == frame) {
            hash = hashes[i];
            return true;
        }
    }
    return false;
}
