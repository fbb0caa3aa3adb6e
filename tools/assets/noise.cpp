/*
 * Makes repeatable randomness from plain integer arithmetic, with no clock or global state. Rng
 * gives a sequence that depends on its seed, while the noise functions hash lattice points and
 * blend between them, so they can be sampled in any order. The fractal forms add layers of the
 * same noise at doubling frequency.
 */
#include "tools/assets/noise.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint32_t mixBits(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

double fade(double t) { return t * t * (3.0 - 2.0 * t); }

// The % operator keeps the sign of its left side, hence the second step: wrap(-1, 4) goes from -1
// to 3. The period must be positive.
int wrap(int value, int period) { return ((value % period) + period) % period; }

double interpolated(double x, double y, std::uint32_t seed, int period) {
    // floor rather than a plain cast, so that -0.25 falls in cell -1 with fraction 0.75 and the
    // noise runs on smoothly across zero.
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const double fx = fade(x - x0);
    const double fy = fade(y - y0);
    const int xa = period > 0 ? wrap(x0, period) : x0;
    // Only x wraps, and period 0 turns wrapping off. With period 4, x = 3.5 blends columns 3 and
    // 0, which closes the seam.
    const int xb = period > 0 ? wrap(x0 + 1, period) : x0 + 1;
    const double top =
        latticeValue(xa, y0, seed) + (latticeValue(xb, y0, seed) - latticeValue(xa, y0, seed)) * fx;
    const double bottom = latticeValue(xa, y0 + 1, seed) +
                          (latticeValue(xb, y0 + 1, seed) - latticeValue(xa, y0 + 1, seed)) * fx;
    return top + (bottom - top) * fy;
}

}  // namespace

std::uint64_t Rng::next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so 1.0 is never
// reached.
double Rng::unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }

double latticeValue(int x, int y, std::uint32_t seed) {
    const std::uint32_t h = mixBits(static_cast<std::uint32_t>(x) * 0x9e3779b1u ^
                                    mixBits(static_cast<std::uint32_t>(y) * 0x85ebca77u ^ mixBits(seed)));
    return (h >> 8) / 16777216.0;
}

double valueNoise(double x, double y, std::uint32_t seed) { return interpolated(x, y, seed, 0); }

// Dividing by the summed weights keeps the range: three octaves weigh 1, 0.5 and 0.25, so the
// total is divided by 1.75. At least one octave is needed, or this is 0 / 0.
double fractalNoise(double x, double y, std::uint32_t seed, int octaves) {
    double total = 0.0, weight = 1.0, norm = 0.0, scale = 1.0;
    for (int i = 0; i < octaves; ++i) {
        total += weight * interpolated(x * scale, y * scale, seed + 101u * i, 0);
        norm += weight;
        weight *= 0.5;
        scale *= 2.0;
    }
    return total / norm;
}

double periodicNoise(double x, double y, int period, std::uint32_t seed) {
    return interpolated(x, y, seed, period);
}

double periodicFractalNoise(double x, double y, int period, std::uint32_t seed, int octaves) {
    double total = 0.0, weight = 1.0, norm = 0.0, scale = 1.0;
    for (int i = 0; i < octaves; ++i) {
        total +=
            weight * interpolated(x * scale, y * scale, seed + 101u * i, period * static_cast<int>(scale));
        norm += weight;
        weight *= 0.5;
        scale *= 2.0;
    }
    return total / norm;
}

// The edges must differ. With edge0 above edge1 the ramp falls instead of rising.
double smoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}
