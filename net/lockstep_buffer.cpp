/*
 * Frames map to slots by their remainder modulo span, and the window starting at base keeps two
 * frames from sharing one, while hashes simply overwrite the oldest logged.
 */
#include "net/lockstep_buffer.h"

bool LockstepBuffer::put(std::uint32_t frame, int human, Actions value) {
    if (!holds(frame) || human < 0 || human >= maxHumans) return false;
    actions[frame % span][human] = value;
    given[frame % span] = static_cast<std::uint8_t>(given[frame % span] | 1u << human);
    return true;
}

bool LockstepBuffer::has(std::uint32_t frame, int human) const {
    return holds(frame) && (given[frame % span] >> human & 1u) != 0;
}

Actions LockstepBuffer::get(std::uint32_t frame, int human) const {
    return has(frame, human) ? actions[frame % span][human] : Actions{};
}

void LockstepBuffer::retire(std::uint32_t frame) {
    // One lap clears every slot, so a far jump needs no more: from base 0, retiring frame 40
    // clears 32 slots, then base becomes 41.
    for (std::uint32_t i = 0; i < span && base <= frame; ++i, ++base) {
        given[base % span] = 0;
        actions[base % span] = {};
    }
    if (base <= frame) base = frame + 1;
}

void HashLog::put(std::uint32_t frame, std::uint64_t hash) {
    frames[next] = frame;
    hashes[next] = hash;
    next = (next + 1) % capacity;
    if (count < capacity) ++count;
}

bool HashLog::find(std::uint32_t frame, std::uint64_t& hash) const {
    // Slots fill from 0, so the first count entries are valid even after next wraps.
    for (int i = 0; i < count; ++i) {
        if (frames[i] == frame) {
            hash = hashes[i];
            return true;
        }
    }
    return false;
}
