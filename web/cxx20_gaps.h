// Included before every source of the browser build: Emscripten 3.1.6's C++ library lacks a few C++20
// pieces the game uses, and the compiler has what they are made of.
#pragma once

#include <bit>

#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
