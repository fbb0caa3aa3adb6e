#include "shell/light.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "shell/game_state.h"
#include "shell/image.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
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


#define KELVO_AVX2 __attribute__((target("avx2")))

constexpr int wideRowPixels = 320;

// Byte `channel` of every pixel of a few rows, each row picked out once and then read as the row below, the
// row itself and the row above; padded so a block's right-hand neighbours never read past the end.
struct ChannelRows {
    alignas(32) std::uint8_t row[3][wideRowPixels + 64];
};

// Shuffles that spread the brightness steps of 32 pixels (k in natural order) over the 96 bytes of their
// pixels, one 16-bit word per byte holding k * 257, in the order unpacking with zero leaves the bytes.
struct WideSpread {
    __m256i words[3][2];  // [register of 32 bytes][low, high unpack]
};

// Pixels whose steps each register's lanes draw from: 8 of the 32 are moved into place first.
constexpr int wideSpreadBase[3] = {0, 8, 16};

KELVO_AVX2 WideSpread wideSpread() {
    WideSpread spread;
    for (int r = 0; r < 3; ++r) {
        for (int half = 0; half < 2; ++half) {
            alignas(32) std::int8_t mask[32];
            for (int lane = 0; lane < 2; ++lane) {
                for (int i = 0; i < 8; ++i) {
                    const int byte = 32 * r + 16 * lane + 8 * half + i;
                    const auto index = static_cast<std::int8_t>(byte / 3 - wideSpreadBase[r]);
                    mask[16 * lane + 2 * i] = index;
                    mask[16 * lane + 2 * i + 1] = index;
                }
            }
            spread.words[r][half] = _mm256_load_si256(reinterpret_cast<const __m256i*>(mask));
        }
    }
    return spread;
}

struct WideConstants {
    __m256i gather[3];
    WideSpread spread;
    __m256i inexactLow, inexactHigh, bits;
};

KELVO_AVX2 WideConstants wideConstants(int channel) {
    const ChannelGather g = channelGather(channel);
    const InexactRows rows = inexactRows();
    WideConstants c;
    for (int part = 0; part < 3; ++part) c.gather[part] = _mm256_broadcastsi128_si256(g.part[part]);
    c.spread = wideSpread();
    c.inexactLow = _mm256_broadcastsi128_si256(rows.low);
    c.inexactHigh = _mm256_broadcastsi128_si256(rows.high);
    c.bits = _mm256_broadcastsi128_si256(rows.bits);
    return c;
}

KELVO_AVX2 __m256i loadLanes(const std::uint8_t* low, const std::uint8_t* high) {
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(high), reinterpret_cast<const __m128i*>(low));
}

// The channel of a whole row, 32 pixels at a time: 16 from each lane's three loads.
KELVO_AVX2 void pickChannel(const std::uint8_t* row, std::uint8_t* channelRow, const WideConstants& c) {
    for (int x = 0; x < wideRowPixels; x += 32) {
        const std::uint8_t* p = row + 3 * x;
        __m256i picked = _mm256_setzero_si256();
        for (int part = 0; part < 3; ++part) {
            picked = _mm256_or_si256(picked, _mm256_shuffle_epi8(loadLanes(p + 16 * part, p + 48 + 16 * part),
                                                                 c.gather[part]));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(channelRow + x), picked);
    }
}

KELVO_AVX2 __m256i wideBrightness(__m256i gx, __m256i gy, __m256i dx, __m256i dy) {
    const __m256i top = _mm256_set1_epi16(127);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i a = _mm256_max_epi16(zero, _mm256_sub_epi16(top, _mm256_abs_epi16(_mm256_sub_epi16(gx, dx))));
    const __m256i b = _mm256_max_epi16(zero, _mm256_sub_epi16(top, _mm256_abs_epi16(_mm256_sub_epi16(gy, dy))));
    return _mm256_srli_epi16(_mm256_mullo_epi16(a, b), 6);
}

KELVO_AVX2 __m256i widen(__m128i bytes) { return _mm256_cvtepu8_epi16(bytes); }

// The steps of 32 pixels from x on, as bytes in natural order.
KELVO_AVX2 __m256i wideSteps(const std::uint8_t* above, const std::uint8_t* here, const std::uint8_t* below,
                             int x, int dx, __m256i dyWords) {
    const __m256i up = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + x));
    const __m256i right = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(here + x + 1));
    const __m256i down = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(below + x));
    const __m256i upLow = widen(_mm256_castsi256_si128(up));
    const __m256i upHigh = widen(_mm256_extracti128_si256(up, 1));
    const __m256i gxLow = _mm256_sub_epi16(widen(_mm256_castsi256_si128(right)), upLow);
    const __m256i gxHigh = _mm256_sub_epi16(widen(_mm256_extracti128_si256(right, 1)), upHigh);
    const __m256i gyLow = _mm256_sub_epi16(widen(_mm256_castsi256_si128(down)), upLow);
    const __m256i gyHigh = _mm256_sub_epi16(widen(_mm256_extracti128_si256(down, 1)), upHigh);
    const __m256i dxLow = _mm256_add_epi16(_mm256_set1_epi16(static_cast<short>(dx)),
                                           _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    const __m256i dxHigh = _mm256_add_epi16(dxLow, _mm256_set1_epi16(16));
    const __m256i kLow = wideBrightness(gxLow, gyLow, dxLow, dyWords);
    const __m256i kHigh = wideBrightness(gxHigh, gyHigh, dxHigh, dyWords);
    // Packing works lane by lane: the middle quarters change places to give the natural order.
    return _mm256_permute4x64_epi64(_mm256_packus_epi16(kLow, kHigh), 0xD8);
}

KELVO_AVX2 int wideInexactMask(__m256i kBytes, const WideConstants& c) {
    const __m256i index = _mm256_and_si256(_mm256_srli_epi16(kBytes, 3), _mm256_set1_epi8(31));
    const __m256i inLow = _mm256_add_epi8(index, _mm256_set1_epi8(0x70));
    const __m256i inHigh = _mm256_xor_si256(inLow, _mm256_set1_epi8(static_cast<char>(0x80)));
    const __m256i flags =
        _mm256_or_si256(_mm256_shuffle_epi8(c.inexactLow, inLow), _mm256_shuffle_epi8(c.inexactHigh, inHigh));
    const __m256i bit = _mm256_shuffle_epi8(c.bits, _mm256_and_si256(kBytes, _mm256_set1_epi8(7)));
    const __m256i clear = _mm256_cmpeq_epi8(_mm256_and_si256(flags, bit), _mm256_setzero_si256());
    return ~_mm256_movemask_epi8(clear);
}

// Thirty-two pixels from x on, out of the picked-out channel rows around the source row.
KELVO_AVX2 void lightWideBlock(const std::uint8_t* src, std::uint8_t* out, const ChannelRows& rows, int above,
                               int x, int dx, __m256i dyWords, const WideConstants& c) {
    const __m256i kBytes = wideSteps(rows.row[above], rows.row[(above + 1) % 3], rows.row[(above + 2) % 3], x, dx,
                                     dyWords);
    const int o = 3 * x;
    // Far from the centre the steps are mostly 0, and a step of 0 makes every byte 0.
    if (_mm256_testz_si256(kBytes, kBytes)) {
        const __m256i black = _mm256_setzero_si256();
        for (int r = 0; r < 3; ++r) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o + 32 * r), black);
        return;
    }
    // Each register's lanes take their steps from 16 of the 32: quarters (0 1 | 0 1), (1 2 | 1 2), (2 3 | 2 3).
    const __m256i sources[3] = {_mm256_permute4x64_epi64(kBytes, 0x44), _mm256_permute4x64_epi64(kBytes, 0x99),
                                _mm256_permute4x64_epi64(kBytes, 0xEE)};
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi16(1);
    for (int r = 0; r < 3; ++r) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + o + 32 * r));
        // (v * (257k + 1)) >> 16 is exact v * k / 255 for every v <= 255, k <= 252.
        const __m256i low = _mm256_mulhi_epu16(
            _mm256_unpacklo_epi8(bytes, zero),
            _mm256_add_epi16(_mm256_shuffle_epi8(sources[r], c.spread.words[r][0]), one));
        const __m256i high = _mm256_mulhi_epu16(
            _mm256_unpackhi_epi8(bytes, zero),
            _mm256_add_epi16(_mm256_shuffle_epi8(sources[r], c.spread.words[r][1]), one));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + o + 32 * r), _mm256_packus_epi16(low, high));
    }

    auto inexact = static_cast<unsigned>(wideInexactMask(kBytes, c));
    if (inexact == 0) return;
    alignas(32) std::uint8_t k[32];
    _mm256_store_si256(reinterpret_cast<__m256i*>(k), kBytes);
    const auto& lit = game.tables.litByte;
    for (; inexact != 0; inexact &= inexact - 1) {
        const int i = __builtin_ctz(inexact);
        const auto& scaled = lit[k[i]];
        const int p = o + 3 * i;
        out[p] = scaled[src[p]];
        out[p + 1] = scaled[src[p + 1]];
        out[p + 2] = scaled[src[p + 2]];
    }
}

KELVO_AVX2 void lightRowWide(const std::uint8_t* src, std::uint8_t* out, const ChannelRows& rows, int above,
                             int x0, int x1, int dx0, int dy, int channel, const VectorConstants& narrow,
                             const WideConstants& c) {
    if (x1 - x0 < 32) {
        lightRowVector(src, out, wideRowPixels * 3, x0, x1, dx0, dy, channel, narrow);
        return;
    }
    const __m256i dyWords = _mm256_set1_epi16(static_cast<short>(dy));
    int x = x0;
    for (; x + 32 <= x1; x += 32) lightWideBlock(src, out, rows, above, x, dx0 + (x - x0), dyWords, c);
    // The row's last 32 pixels once more, overlapping: source and destination differ, so the same bytes again.
    if (x != x1) lightWideBlock(src, out, rows, above, x1 - 32, dx0 + (x1 - 32 - x0), dyWords, c);
}

#endif  // KELVO_VECTOR_LIGHT

}  // namespace

void lightScalar(const Image& source, PixelRows dest, int cx, int cy, int channel) {
    const Window w = litWindow(source, cx, cy);
    const int rowBytes = source.width * 3;
    for (int y = w.y0; y < w.y1; ++y) {
        lightRowScalar(source.bytes.get() + screenOffset(0, y), dest.at(0, y), rowBytes, w.x0, w.x1, w.x0 - cx,
                       y - cy, channel);
    }
}

#ifdef KELVO_VECTOR_LIGHT

KELVO_SSSE3 void lightVector(const Image& source, PixelRows dest, int cx, int cy, int channel) {
    const VectorConstants constants{channelGather(channel), wordSpread(), inexactRows()};
    const Window w = litWindow(source, cx, cy);
    const int rowBytes = source.width * 3;
    for (int y = w.y0; y < w.y1; ++y) {
        lightRowVector(source.bytes.get() + screenOffset(0, y), dest.at(0, y), rowBytes, w.x0, w.x1, w.x0 - cx,
                       y - cy, channel, constants);
    }
}

bool vectorLightAvailable() {
    __builtin_cpu_init();  // may run before the library's own start-up code
    return __builtin_cpu_supports("ssse3");
}

KELVO_AVX2 void lightWide(const Image& source, PixelRows dest, int cx, int cy, int channel) {
    // Lit rows would be read back as the rows above: a pass in place, or on a picture of another width,
    // takes the narrow form.
    if (source.bytes.get() == dest.bytes || source.width != wideRowPixels) {
        lightVector(source, dest, cx, cy, channel);
        return;
    }
    const VectorConstants narrow{channelGather(channel), wordSpread(), inexactRows()};
    const WideConstants constants = wideConstants(channel);
    const Window w = litWindow(source, cx, cy);
    if (w.y0 >= w.y1 || w.x0 >= w.x1) return;
    const std::uint8_t* bytes = source.bytes.get();
    ChannelRows rows;
    pickChannel(bytes + screenOffset(0, w.y0 - 1), rows.row[0], constants);
    pickChannel(bytes + screenOffset(0, w.y0), rows.row[1], constants);
    int above = 0;
    for (int y = w.y0; y < w.y1; ++y) {
        pickChannel(bytes + screenOffset(0, y + 1), rows.row[(above + 2) % 3], constants);
        lightRowWide(bytes + screenOffset(0, y), dest.at(0, y), rows, above, w.x0, w.x1, w.x0 - cx, y - cy, channel,
                     narrow, constants);
        above = (above + 1) % 3;
    }
}

bool wideLightAvailable() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#else

void lightVector(const Image& source, PixelRows dest, int cx, int cy, int channel) {
    lightScalar(source, dest, cx, cy, channel);
}

bool vectorLightAvailable() { return false; }

void lightWide(const Image& source, PixelRows dest, int cx, int cy, int channel) {
    lightScalar(source, dest, cx, cy, channel);
}

bool wideLightAvailable() { return false; }

#endif

LightPass fastestLightPass() {
    if (wideLightAvailable()) return lightWide;
    return vectorLightAvailable() ? lightVector : lightScalar;
}
