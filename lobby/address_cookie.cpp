/*
 * Makes and checks cookies without storing any, by recomputing the hash for the sender's address
 * and the time window.
 */
#include "lobby/address_cookie.h"

#include "lobby/sip_hash.h"

namespace lobby {

std::uint64_t AddressCookie::hash(const Endpoint& endpoint, std::uint64_t window) const {
    const std::uint64_t address = (std::uint64_t{endpoint.ip} << 16) | endpoint.port;
    const std::uint64_t cookie = sipHash(k0, k1, {address, window});
    // Zero means "no cookie yet" on the wire.
    return cookie == 0 ? 1 : cookie;
}

std::uint64_t AddressCookie::current(const Endpoint& endpoint, double now) const {
    return hash(endpoint, static_cast<std::uint64_t>(now / windowSeconds));
}

bool AddressCookie::valid(const Endpoint& endpoint, std::uint64_t cookie, double now) const {
    if (cookie == 0) return false;
    const std::uint64_t window = static_cast<std::uint64_t>(now / windowSeconds);
    // At now = 65 the window is 2, so cookies from windows 2 and 1 pass; the test for window > 0
    // keeps 0 - 1 from wrapping round.
    return cookie == hash(endpoint, window) || (window > 0 && cookie == hash(endpoint, window - 1));
}

}  // namespace lobby
