#pragma once

#include <cstdint>
#include <initializer_list>

namespace lobby {

// SipHash-2-4 of whole 64-bit words under a 128-bit key: what the lobby's cookies and relay tokens are made
// of, so that nobody without the key can forge one. Messages of different word counts never collide.
std::uint64_t sipHash(std::uint64_t k0, std::uint64_t k1, std::initializer_list<std::uint64_t> words);

}  // namespace lobby
