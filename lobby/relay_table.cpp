/*
 * Lends a fixed set of port slots to pairs and decides where each datagram on them goes. A slot is
 * opened for a pair, bound once or more by each side, and forwards only while both sides are
 * bound, until a side ends it or it falls idle. Slots are addressed by index, and an index keeps
 * its port for the table's life. A closed slot holds its old contents until it is opened again, so
 * the live flag has to be checked before the rest is read.
 */
#include "lobby/relay_table.h"

namespace lobby {

namespace {

std::size_t indexOf(RelayTable::Side side) { return side == RelayTable::Side::host ? 0 : 1; }

}  // namespace

RelayTable::RelayTable(std::vector<std::uint16_t> ports, double bytesPerSecond, int slotsPerAddress)
    : bytesPerSecond(bytesPerSecond), slotsPerAddress(slotsPerAddress) {
    slots.resize(ports.size());
    for (std::size_t i = 0; i < ports.size(); ++i) slots[i].port = ports[i];
    ended.reserve(slots.size());
}

int RelayTable::liveCount() const {
    int count = 0;
    for (const Slot& slot : slots) count += slot.live ? 1 : 0;
    return count;
}

bool RelayTable::live(int slot) const {
    return slot >= 0 && slot < slotCount() && slots[static_cast<std::size_t>(slot)].live;
}

int RelayTable::slotsHeldBy(std::uint32_t ip) const {
    int count = 0;
    // A pair whose two sides share this address counts once.
    for (const Slot& slot : slots) count += slot.live && (slot.host.ip == ip || slot.joiner.ip == ip) ? 1 : 0;
    return count;
}

int RelayTable::open(const Endpoint& host, const Endpoint& joiner, double now, Refusal& refusal) {
    int freeSlot = -1;
    for (int i = 0; i < slotCount(); ++i) {
        const Slot& slot = slots[static_cast<std::size_t>(i)];
        // A pair that asks again gets its slot back before the limits are looked at, so repeats
        // take no second slot and cannot be refused.
        if (slot.live && slot.host == host && slot.joiner == joiner) return i;
        if (!slot.live && freeSlot < 0) freeSlot = i;
    }
    // One address may not hold every slot: a host of eight, or joiners behind one router, need a few.
    if (slotsHeldBy(host.ip) >= slotsPerAddress || slotsHeldBy(joiner.ip) >= slotsPerAddress) {
        refusal = Refusal::limit;
        return -1;
    }
    if (freeSlot < 0) {
        refusal = Refusal::full;
        return -1;
    }
    Slot& slot = slots[static_cast<std::size_t>(freeSlot)];
    const std::uint16_t port = slot.port;
    // Wipes the last pair's bindings, counts and byte bucket, so old tokens stop working here; the
    // port alone is carried over.
    slot = Slot{};
    slot.port = port;
    slot.live = true;
    slot.host = host;
    slot.joiner = joiner;
    slot.opened = now;
    slot.lastActive = now;
    return freeSlot;
}

std::optional<RelayTable::Side> RelayTable::sideOfToken(int slot, std::uint64_t token) const {
    // A token of 0 never matches, even if a bound side held it.
    if (!live(slot) || token == 0) return std::nullopt;
    const Slot& s = slots[static_cast<std::size_t>(slot)];
    if (s.sides[0].bound && s.sides[0].token == token) return Side::host;
    if (s.sides[1].bound && s.sides[1].token == token) return Side::joiner;
    return std::nullopt;
}

RelayTable::Bind RelayTable::bind(int slot, Side side, std::uint64_t token, std::uint32_t nonce,
                                  const Endpoint& from, double now) {
    if (!live(slot)) return Bind::refused;
    Slot& s = slots[static_cast<std::size_t>(slot)];
    const SideState& other = s.sides[1 - indexOf(side)];
    if (other.bound && other.at == from) return Bind::refused;
    const bool wasComplete = s.sides[0].bound && s.sides[1].bound;
    // A side that comes back from another address (its router moved it) takes the slot along.
    s.sides[indexOf(side)] = {from, token, nonce, true};
    s.lastActive = now;
    // Reports completed only on the bind that makes the pair whole; a side that binds again later
    // gets bound.
    return !wasComplete && s.sides[0].bound && s.sides[1].bound ? Bind::completed : Bind::bound;
}

bool RelayTable::bothBound(int slot) const {
    return live(slot) && slots[static_cast<std::size_t>(slot)].sides[0].bound &&
           slots[static_cast<std::size_t>(slot)].sides[1].bound;
}

const Endpoint& RelayTable::boundAt(int slot, Side side) const {
    return slots[static_cast<std::size_t>(slot)].sides[indexOf(side)].at;
}

std::uint32_t RelayTable::nonceOf(int slot, Side side) const {
    return slots[static_cast<std::size_t>(slot)].sides[indexOf(side)].nonce;
}

std::optional<Endpoint> RelayTable::forward(int slot, const Endpoint& from, std::size_t size, double now) {
    if (!live(slot)) return std::nullopt;
    Slot& s = slots[static_cast<std::size_t>(slot)];
    const bool fromHost = s.sides[0].bound && s.sides[0].at == from;
    const bool fromJoiner = !fromHost && s.sides[1].bound && s.sides[1].at == from;
    // For an unknown sender this picks the host's side, but the check below returns before its
    // address is used.
    const SideState& other = s.sides[fromHost ? 1 : 0];
    if ((!fromHost && !fromJoiner) || !other.bound) {
        ++s.counts.strays;
        ++all.strays;
        return std::nullopt;
    }
    const double amount = static_cast<double>(size);
    // The burst is one second's worth: at 65536 bytes a second a full bucket passes 64 datagrams
    // of 1024 bytes at once. Drops here, like strays, leave lastActive alone, so they don't keep a
    // slot open.
    if (!s.bytes.take(now, bytesPerSecond, bytesPerSecond, amount)) {
        ++s.counts.overRate;
        ++all.overRate;
        return std::nullopt;
    }
    ++s.counts.datagrams;
    s.counts.bytes += size;
    ++all.datagrams;
    all.bytes += size;
    s.lastActive = now;
    return other.at;
}

bool RelayTable::end(int slot, std::uint64_t token, const Endpoint& from, double now) {
    const std::optional<Side> side = sideOfToken(slot, token);
    // The token alone is not enough; the request must also come from the address that side is
    // bound at.
    if (!side || !(boundAt(slot, *side) == from)) return false;
    close(slots[static_cast<std::size_t>(slot)], now, false);
    return true;
}

void RelayTable::expire(double now) {
    for (Slot& slot : slots) {
        if (slot.live && now - slot.lastActive > idleSeconds) close(slot, now, true);
    }
}

void RelayTable::close(Slot& slot, double now, bool idle) {
    slot.live = false;
    // Beyond one entry per slot, further ends go unlogged, which keeps the list within the space
    // reserved at the start.
    if (ended.size() < slots.size()) ended.push_back({slot.port, now - slot.opened, idle, slot.counts});
}

void RelayTable::takeEnded(std::vector<Ended>& out) {
    out.insert(out.end(), ended.begin(), ended.end());
    ended.clear();
}

}  // namespace lobby
