#pragma once

// Pictures for the darkness pass, made in the test: plain noise, slow ramps, and pictures built so that
// together they meet every brightness step k with every byte value v.
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "shell/image.h"

// The (k, pair) targets: every brightness step k that a * b / 64 can reach (a and b are 0 to 127), each on a
// pixel whose two other channels hold 2 * pair and 2 * pair + 1, so that all 256 byte values meet every k.
struct LightTargets {
    static constexpr int pairs = 128;

    LightTargets() : factors(253) {
        for (int a = 0; a < 128; ++a) {
            for (int b = 0; b < 128; ++b) factors[a * b / 64].emplace_back(a, b);
        }
        for (int k = 0; k < 253; ++k) {
            if (!factors[k].empty()) steps.push_back(k);
        }
    }
    bool done() const { return next == static_cast<int>(steps.size()) * pairs; }

    std::vector<std::vector<std::pair<int, int>>> factors;  // every (a, b) with a * b / 64 == k, by k
    std::vector<int> steps;
    int next = 0;
};

inline Image noisePicture(unsigned seed) {
    std::mt19937 random(seed);
    Image picture(320, 200);
    for (std::size_t i = 0; i < picture.byteCount(); ++i) picture.bytes[i] = static_cast<std::uint8_t>(random());
    return picture;
}

// Ramps of every slope with a little noise: gradients near the distance to the centre, so most pixels lit.
inline Image rampPicture(unsigned seed) {
    std::mt19937 random(seed);
    Image picture(320, 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            for (int c = 0; c < 3; ++c) {
                const int value = (x * (c + 1) + y * (3 - c) + static_cast<int>(random() % 7)) & 255;
                picture.bytes[3 * (y * 320 + x) + c] = static_cast<std::uint8_t>(value);
            }
        }
    }
    return picture;
}

// The gradient g (0 to 255) that puts 127 - |g - distance| at a, if there is one.
inline int gradientFor(int a, int distance) {
    const int offset = 127 - a;
    if (distance + offset >= 0 && distance + offset <= 255) return distance + offset;
    if (distance - offset >= 0 && distance - offset <= 255) return distance - offset;
    return -1;
}

// A picture lit around (160, 100) in `channel` that meets the next targets, as many as fit. In each band of
// three rows the lit channel is 0 on the top row, so on the middle row gx is the right-hand neighbour's
// value and gy the value below; those are set to give the wanted a and b. Returns the pixels it placed.
struct PlacedTarget {
    int x, y, k;
};

inline std::vector<PlacedTarget> placeTargets(Image& picture, int channel, LightTargets& targets,
                                                     unsigned seed) {
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < picture.byteCount(); ++i) picture.bytes[i] = static_cast<std::uint8_t>(random());
    std::vector<PlacedTarget> placed;
    auto byte = [&](int x, int y, int c) -> std::uint8_t& { return picture.bytes[3 * (y * 320 + x) + c]; };
    for (int y = 1; y + 1 < 199; y += 3) {
        for (int x = 0; x < 320; ++x) byte(x, y - 1, channel) = 0;
        for (int x = 1; x < 319 && !targets.done(); ++x) {
            const int k = targets.steps[targets.next / LightTargets::pairs];
            const int pair = targets.next % LightTargets::pairs;
            bool found = false;
            for (const auto& [a, b] : targets.factors[k]) {
                const int gx = gradientFor(a, x - 160);
                const int gy = gradientFor(b, y - 100);
                if (gx < 0 || gy < 0) continue;
                byte(x + 1, y, channel) = static_cast<std::uint8_t>(gx);
                byte(x, y + 1, channel) = static_cast<std::uint8_t>(gy);
                found = true;
                break;
            }
            if (!found) continue;
            int v = 2 * pair;
            for (int c = 0; c < 3; ++c) {
                if (c != channel) byte(x, y, c) = static_cast<std::uint8_t>(v++);
            }
            placed.push_back({x, y, k});
            ++targets.next;
        }
    }
    return placed;
}

// FNV-1a over a picture's bytes.
inline std::uint64_t pictureHash(const Image& picture, std::uint64_t hash = 1469598103934665603ull) {
    for (std::size_t i = 0; i < picture.byteCount(); ++i) hash = (hash ^ picture.bytes[i]) * 1099511628211ull;
    return hash;
}
