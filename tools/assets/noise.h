#pragma once

#include <cstdint>

// The generator's own random numbers, so every run writes the same files.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next();
    // Uniform in [0, 1).
    double unit();
    double between(double low, double high) { return low + (high - low) * unit(); }

private:
    std::uint64_t state_;
};

// A repeatable value in [0, 1) for a lattice point.
double latticeValue(int x, int y, std::uint32_t seed);

// Smooth noise in [0, 1] with features about one unit apart.
double valueNoise(double x, double y, std::uint32_t seed);
// Several octaves of valueNoise, in [0, 1].
double fractalNoise(double x, double y, std::uint32_t seed, int octaves);
// Smooth noise that repeats every `period` units along x (period a whole number of lattice cells).
double periodicNoise(double x, double y, int period, std::uint32_t seed);
double periodicFractalNoise(double x, double y, int period, std::uint32_t seed, int octaves);

double smoothStep(double edge0, double edge1, double x);
