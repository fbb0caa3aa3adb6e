#pragma once

#include <cstdint>

#include "net/lobby_protocol.h"

namespace lobby {

// The proof that a sender receives at its address: a keyed hash of the address and the time window, handed
// out in a challenge and required on every message that makes the server send more than it received.
// It changes every window; the previous window's still counts, so a client never loses its step.
class AddressCookie {
public:
    static constexpr double windowSeconds = 30.0;

    AddressCookie(std::uint64_t key0, std::uint64_t key1) : k0(key0), k1(key1) {}

    std::uint64_t current(const Endpoint& endpoint, double now) const;
    bool valid(const Endpoint& endpoint, std::uint64_t cookie, double now) const;

private:
    std::uint64_t hash(const Endpoint& endpoint, std::uint64_t window) const;

    std::uint64_t k0;
    std::uint64_t k1;
};

}  // namespace lobby
