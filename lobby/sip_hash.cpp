/*
 * Hashes a list of 64-bit words under a two-word key by mixing each word into four state words and
 * folding them into one. Words are used as numbers, so the result doesn't depend on the machine's
 * byte order.
 */
#include "lobby/sip_hash.h"

namespace lobby {

namespace {

// bits must be 1 to 63, since 0 would shift by 64.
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

}  // namespace

std::uint64_t sipHash(std::uint64_t k0, std::uint64_t k1, std::initializer_list<std::uint64_t> words) {
    std::uint64_t v0 = k0 ^ 0x736f6d6570736575ull;
    std::uint64_t v1 = k1 ^ 0x646f72616e646f6dull;
    std::uint64_t v2 = k0 ^ 0x6c7967656e657261ull;
    std::uint64_t v3 = k1 ^ 0x7465646279746573ull;
    auto compress = [&](std::uint64_t m) {
        v3 ^= m;
        sipRound(v0, v1, v2, v3);
        sipRound(v0, v1, v2, v3);
        v0 ^= m;
    };
    for (std::uint64_t m : words) compress(m);
    // The last block holds the message's length in bytes.
    compress(static_cast<std::uint64_t>(8 * words.size()) << 56);
    v2 ^= 0xff;
    for (int i = 0; i < 4; ++i) sipRound(v0, v1, v2, v3);
    return v0 ^ v1 ^ v2 ^ v3;
}

}  // namespace lobby
