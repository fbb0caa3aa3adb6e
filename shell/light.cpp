#include "shell/light.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "shell/game_state.h"
#include "shell/image.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define KELVO_VECTOR_LIGHT 1
#endif

namespace {

// The lit window: one pixel inside the picture's border, at most 300 pixels from the centre.
struct Window {
    int x0, x1, y0, y1;
};

Window litWindow(const Image& source, int cx, int cy) {
    return {std::max(cx - 300, 1), std::min(cx + 300, source.width - 1), std::max(cy - 300, 1),
            std::min(cy + 300, source.height - 1)};
}

// Pixels x0 to x1 (exclusive) of one row; src and out point at the row's first byte.
void lightRowScalar(const std::uint8_t* src, std::uint8_t* out, int rowBytes, int x0, int x1, int dx0, int dy,
                    int channel) {
    const auto& lit = game.tables.litByte;
    for (int x = x0; x < x1; ++x) {
        const int o = 3 * x;
        const int above = src[o - rowBytes + channel];
        const int gx = src[o + 3 + channel] - above;
        const int gy = src[o + rowBytes + channel] - above;
        const int a = std::max(0, 127 - std::abs(gx - (dx0 + x - x0)));
        const int b = std::max(0, 127 - std::abs(gy - dy));
        const auto& scaled = lit[(a * b) / 64];
        out[o] = scaled[src[o]];
        out[o + 1] = scaled[src[o + 1]];
        out[o + 2] = scaled[src[o + 2]];
    }
}

#ifdef KELVO_VECTOR_LIGHT

#define KELVO_SSSE3 __attribute__((target("ssse3")))

// Shuffles that gather byte `channel` of 16 pixels (48 bytes in three registers) into one register.
struct ChannelGather {
    __m128i part[3];
};

KELVO_SSSE3 ChannelGather channelGather(int channel) {
    alignas(16) std::int8_t masks[3][16];
    for (int part = 0; part < 3; ++part) {
        for (int i = 0; i < 16; ++i) {
            const int byte = 3 * i + channel - 16 * part;
            masks[part][i] = static_cast<std::int8_t>(byte >= 0 && byte < 16 ? byte : -128);
        }
    }
    return {{_mm_load_si128(reinterpret_cast<const __m128i*>(masks[0])),
             _mm_load_si128(reinterpret_cast<const __m128i*>(masks[1])),
             _mm_load_si128(reinterpret_cast<const __m128i*>(masks[2]))}};
}

KELVO_SSSE3 __m128i gather(const std::uint8_t* p, const ChannelGather& g) {
    const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), g.part[0]);
    const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), g.part[1]);
    const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), g.part[2]);
    return _mm_or_si128(_mm_or_si128(a, b), c);
}

// Shuffles that repeat each of 8 16-bit words three times: 24 words, one per byte of 8 pixels.
struct WordSpread {
    __m128i part[3];
};

KELVO_SSSE3 WordSpread wordSpread() {
    alignas(16) std::int8_t masks[3][16];
    for (int part = 0; part < 3; ++part) {
        for (int i = 0; i < 8; ++i) {
            const int word = (8 * part + i) / 3;
            masks[part][2 * i] = static_cast<std::int8_t>(2 * word);
            masks[part][2 * i + 1] = static_cast<std::int8_t>(2 * word + 1);
        }
    }
    return {{_mm_load_si128(reinterpret_cast<const __m128i*>(masks[0])),
             _mm_load_si128(reinterpret_cast<const __m128i*>(masks[1])),
             _mm_load_si128(reinterpret_cast<const __m128i*>(masks[2]))}};
}

// The brightness step k = a * b / 64 of 8 pixels from their gradients and distances to the centre.
KELVO_SSSE3 __m128i brightness(__m128i gx, __m128i gy, __m128i dx, __m128i dy) {
    const __m128i top = _mm_set1_epi16(127);
    const __m128i zero = _mm_setzero_si128();
    const __m128i a = _mm_max_epi16(zero, _mm_sub_epi16(top, _mm_abs_epi16(_mm_sub_epi16(gx, dx))));
    const __m128i b = _mm_max_epi16(zero, _mm_sub_epi16(top, _mm_abs_epi16(_mm_sub_epi16(gy, dy))));
    return _mm_srli_epi16(_mm_mullo_epi16(a, b), 6);
}

// v * k / 255 rounded down for 8 pixels' 24 bytes (two registers of 16 bytes hold 48 bytes = 16 pixels, so
// this runs on one half). (v * (257k + 1)) >> 16 is exact for every v <= 255, k <= 252.
KELVO_SSSE3 void scaleBytes(const __m128i values[3], __m128i k, const WordSpread& spread, __m128i words[3]) {
    const __m128i multiplier = _mm_add_epi16(_mm_mullo_epi16(k, _mm_set1_epi16(257)), _mm_set1_epi16(1));
    for (int part = 0; part < 3; ++part) {
        words[part] = _mm_mulhi_epu16(values[part], _mm_shuffle_epi8(multiplier, spread.part[part]));
    }
}

// A lane mask of the pixels whose brightness step is one of the table rows that differ from exact products.
struct InexactRows {
    __m128i low, high, bits;
};

KELVO_SSSE3 InexactRows inexactRows() {
    const auto& rows = game.tables.inexactLightRows;
    alignas(16) std::uint8_t bits[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.data())),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.data() + 16)),
            _mm_load_si128(reinterpret_cast<const __m128i*>(bits))};
}

KELVO_SSSE3 int inexactMask(__m128i kBytes, const InexactRows& rows) {
    // Row k's flag is bit k % 8 of byte k / 8; the byte comes from one of two 16-byte tables.
    const __m128i index = _mm_and_si128(_mm_srli_epi16(kBytes, 3), _mm_set1_epi8(31));
    const __m128i inLow = _mm_add_epi8(index, _mm_set1_epi8(0x70));  // bit 7 set (so 0) from index 16 up
    const __m128i inHigh = _mm_xor_si128(inLow, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i flags = _mm_or_si128(_mm_shuffle_epi8(rows.low, inLow), _mm_shuffle_epi8(rows.high, inHigh));
    const __m128i bit = _mm_shuffle_epi8(rows.bits, _mm_and_si128(kBytes, _mm_set1_epi8(7)));
    const __m128i clear = _mm_cmpeq_epi8(_mm_and_si128(flags, bit), _mm_setzero_si128());
    return ~_mm_movemask_epi8(clear) & 0xFFFF;
}

struct VectorConstants {
    ChannelGather gather;
    WordSpread spread;
    InexactRows inexact;
};

// Sixteen pixels from x on; dx is x's distance from the centre. Reads the right-hand neighbour of the last.
KELVO_SSSE3 void lightBlock(const std::uint8_t* src, std::uint8_t* out, int rowBytes, int x, int dx,
                            __m128i dyWords, const VectorConstants& c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i dxLow = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(dx)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
    const __m128i dxHigh = _mm_add_epi16(dxLow, _mm_set1_epi16(8));
    const int o = 3 * x;
    const __m128i above = gather(src + o - rowBytes, c.gather);
    const __m128i right = gather(src + o + 3, c.gather);
    const __m128i below = gather(src + o + rowBytes, c.gather);
    const __m128i gxLow = _mm_sub_epi16(_mm_unpacklo_epi8(right, zero), _mm_unpacklo_epi8(above, zero));
    const __m128i gxHigh = _mm_sub_epi16(_mm_unpackhi_epi8(right, zero), _mm_unpackhi_epi8(above, zero));
    const __m128i gyLow = _mm_sub_epi16(_mm_unpacklo_epi8(below, zero), _mm_unpacklo_epi8(above, zero));
    const __m128i gyHigh = _mm_sub_epi16(_mm_unpackhi_epi8(below, zero), _mm_unpackhi_epi8(above, zero));
    const __m128i kLow = brightness(gxLow, gyLow, dxLow, dyWords);
    const __m128i kHigh = brightness(gxHigh, gyHigh, dxHigh, dyWords);

    __m128i bytes[3];
    for (int part = 0; part < 3; ++part) {
        bytes[part] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + o + 16 * part));
    }
    const __m128i firstHalf[3] = {_mm_unpacklo_epi8(bytes[0], zero), _mm_unpackhi_epi8(bytes[0], zero),
                                  _mm_unpacklo_epi8(bytes[1], zero)};
    const __m128i secondHalf[3] = {_mm_unpackhi_epi8(bytes[1], zero), _mm_unpacklo_epi8(bytes[2], zero),
                                   _mm_unpackhi_epi8(bytes[2], zero)};
    __m128i first[3], second[3];
    scaleBytes(firstHalf, kLow, c.spread, first);
    scaleBytes(secondHalf, kHigh, c.spread, second);
    std::uint8_t* to = out + o;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(first[0], first[1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), _mm_packus_epi16(first[2], second[0]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), _mm_packus_epi16(second[1], second[2]));

    const __m128i kBytes = _mm_packus_epi16(kLow, kHigh);
    int inexact = inexactMask(kBytes, c.inexact);
    if (inexact == 0) return;
    alignas(16) std::uint8_t k[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(k), kBytes);
    const auto& lit = game.tables.litByte;
    for (; inexact != 0; inexact &= inexact - 1) {
        const int i = __builtin_ctz(static_cast<unsigned>(inexact));
        const auto& scaled = lit[k[i]];
        const int p = o + 3 * i;
        out[p] = scaled[src[p]];
        out[p + 1] = scaled[src[p + 1]];
        out[p + 2] = scaled[src[p + 2]];
    }
}

KELVO_SSSE3 void lightRowVector(const std::uint8_t* src, std::uint8_t* out, int rowBytes, int x0, int x1,
                                int dx0, int dy, int channel, const VectorConstants& c) {
    const __m128i dyWords = _mm_set1_epi16(static_cast<short>(dy));
    int x = x0;
    for (; x + 16 <= x1; x += 16) lightBlock(src, out, rowBytes, x, dx0 + (x - x0), dyWords, c);
    if (x == x1) return;
    // The row's last sixteen pixels once more, overlapping: the same bytes again, unless the pass works in
    // place and its source already holds lit pixels.
    if (x1 - x0 >= 16 && src != out) {
        lightBlock(src, out, rowBytes, x1 - 16, dx0 + (x1 - 16 - x0), dyWords, c);
    } else {
        lightRowScalar(src, out, rowBytes, x, x1, dx0 + (x - x0), dy, channel);
    }
}

#endif  // KELVO_VECTOR_LIGHT

}  // namespace

void lightScalar(const Image& source, Image& dest, int cx, int cy, int channel) {
    const Window w = litWindow(source, cx, cy);
    const int rowBytes = source.width * 3;
    for (int y = w.y0; y < w.y1; ++y) {
        const int rowStart = screenOffset(0, y);
        lightRowScalar(source.bytes.get() + rowStart, dest.bytes.get() + rowStart, rowBytes, w.x0, w.x1,
                       w.x0 - cx, y - cy, channel);
    }
}

#ifdef KELVO_VECTOR_LIGHT

KELVO_SSSE3 void lightVector(const Image& source, Image& dest, int cx, int cy, int channel) {
    const VectorConstants constants{channelGather(channel), wordSpread(), inexactRows()};
    const Window w = litWindow(source, cx, cy);
    const int rowBytes = source.width * 3;
    for (int y = w.y0; y < w.y1; ++y) {
        const int rowStart = screenOffset(0, y);
        lightRowVector(source.bytes.get() + rowStart, dest.bytes.get() + rowStart, rowBytes, w.x0, w.x1,
                       w.x0 - cx, y - cy, channel, constants);
    }
}

bool vectorLightAvailable() {
    __builtin_cpu_init();  // may run before the library's own start-up code
    return __builtin_cpu_supports("ssse3");
}

#else

void lightVector(const Image& source, Image& dest, int cx, int cy, int channel) {
    lightScalar(source, dest, cx, cy, channel);
}

bool vectorLightAvailable() { return false; }

#endif

LightPass fastestLightPass() { return vectorLightAvailable() ? lightVector : lightScalar; }
