#include "lobby/address_cookie.h"

namespace lobby {

namespace {

std::uint64_t rotate(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

void sipRound(std::uint64_t& v0, std::uint64_t& v1, std::uint64_t& v2, std::uint64_t& v3) {
    v0 += v1;
    v1 = rotate(v1, 13);
    v1 ^= v0;
    v0 = rotate(v0, 32);
    v2 += v3;
    v3 = rotate(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotate(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotate(v1, 17);
    v1 ^= v2;
    v2 = rotate(v2, 32);
}

// SipHash-2-4 of two 64-bit words.
std::uint64_t sipHash(std::uint64_t k0, std::uint64_t k1, std::uint64_t m0, std::uint64_t m1) {
    std::uint64_t v0 = k0 ^ 0x736f6d6570736575ull;
    std::uint64_t v1 = k1 ^ 0x646f72616e646f6dull;
    std::uint64_t v2 = k0 ^ 0x6c7967656e657261ull;
    std::uint64_t v3 = k1 ^ 0x7465646279746573ull;
    const std::uint64_t last = std::uint64_t{16} << 56;
    for (std::uint64_t m : {m0, m1, last}) {
        v3 ^= m;
        sipRound(v0, v1, v2, v3);
        sipRound(v0, v1, v2, v3);
        v0 ^= m;
    }
    v2 ^= 0xff;
    for (int i = 0; i < 4; ++i) sipRound(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace

std::uint64_t AddressCookie::hash(const Endpoint& endpoint, std::uint64_t window) const {
    const std::uint64_t address = (std::uint64_t{endpoint.ip} << 16) | endpoint.port;
    const std::uint64_t cookie = sipHash(k0, k1, address, window);
    // Zero means "no cookie yet" on the wire.
    return cookie == 0 ? 1 : cookie;
}

std::uint64_t AddressCookie::current(const Endpoint& endpoint, double now) const {
    return hash(endpoint, static_cast<std::uint64_t>(now / windowSeconds));
}

bool AddressCookie::valid(const Endpoint& endpoint, std::uint64_t cookie, double now) const {
    if (cookie == 0) return false;
    const std::uint64_t window = static_cast<std::uint64_t>(now / windowSeconds);
    return cookie == hash(endpoint, window) || (window > 0 && cookie == hash(endpoint, window - 1));
}

}  // namespace lobby
