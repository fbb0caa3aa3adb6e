/*
 * Draws a sheet of animated explosions, one row for each kind and one column for each frame, and
 * writes it as a BMP. Each cell starts as a field of plain heat values to which a core, a ring, a
 * cloud and sparks are added, and the sum is turned into colour only at the end. Noise and random
 * numbers are seeded by the kind alone, so the frames of a row show one explosion growing and
 * fading.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/assets/noise.h"
#include "tools/assets/picture.h"
#include "tools/assets/sheets.h"

namespace {

constexpr int cell = 40;
constexpr int frames = 8;
constexpr int kinds = 5;

// Colours from cold to white hot; the game adds them onto the scene, so the cold end simply fades away.
using Ramp = std::array<Colour, 5>;

const std::array<Ramp, kinds> ramps{{
    {rgb(0, 0, 0), rgb(110, 40, 0), rgb(255, 160, 30), rgb(255, 238, 160), rgb(255, 255, 255)},  // shells
    {rgb(0, 0, 0), rgb(0, 40, 130), rgb(40, 160, 255), rgb(180, 250, 255), rgb(255, 255, 255)},  // digis
    {rgb(0, 0, 0), rgb(20, 80, 0), rgb(120, 230, 30), rgb(220, 255, 140), rgb(255, 255, 255)},   // nails
    {rgb(0, 0, 0), rgb(130, 24, 0), rgb(255, 110, 10), rgb(255, 214, 90), rgb(255, 255, 240)},   // rockets
    {rgb(0, 0, 0), rgb(60, 0, 120), rgb(190, 80, 255), rgb(250, 200, 255), rgb(255, 255, 255)},  // rails
}};

constexpr std::array<double, kinds> reach{7.0, 10.0, 13.0, 16.5, 19.0};

Colour onRamp(const Ramp& ramp, double heat) {
    const double h = std::clamp(heat, 0.0, 1.0) * (ramp.size() - 1);
    // Five colours have four gaps: heat 0.6 gives h = 2.4, so i = 2 and the mix factor is 0.4.
    // Heat 1.0 gives h = 4, and the cap at 3 keeps ramp[i + 1] inside the array.
    const int i = std::min(static_cast<int>(h), static_cast<int>(ramp.size()) - 2);
    return mix(ramp[i], ramp[i + 1], h - i);
}

void drawExplosion(Picture& sheet, int kind, int frame) {
    const double t = frame / (frames - 1.0);
    const double full = reach[kind];
    const double radius = full * (0.3 + 0.7 * (1.0 - (1.0 - t) * (1.0 - t)));
    const int left = frame * cell, top = kind * cell;
    std::array<double, cell * cell> heat{};
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            const double dx = x + 0.5 - 20.0, dy = y + 0.5 - 20.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > 19.5) continue;
            // A full turn is scaled to 7 noise units and 7 is also passed as the period, so the
            // edge can meet itself where atan2 jumps from pi to -pi.
            const double angle = std::atan2(dy, dx);
            const std::uint32_t seed = 31u + static_cast<std::uint32_t>(kind);
            // A ragged edge: the cloud reaches further in some directions than in others.
            const double edge = radius * (0.75 + 0.45 * periodicNoise(angle / (2.0 * std::numbers::pi) * 7.0,
                                                                      t * 2.0, 7, seed));
            const double turbulence = fractalNoise(x * 0.3 + kind * 17.0, y * 0.3 - t * 3.0, seed, 3);
            // Core, ring and cloud each carry a power of 1 - t, so they are zero in the last frame
            // and only sparks remain there.
            const double core = std::exp(-std::pow(d / (radius * 0.5), 2.0)) * 1.5 * std::pow(1.0 - t, 1.6);
            const double ring = std::exp(-std::pow((d - edge) / 1.3, 2.0)) * 0.8 * std::pow(1.0 - t, 2.0);
            const double cloud =
                0.55 * std::pow(1.0 - t, 0.8) * smoothStep(edge, edge * 0.55, d) * (0.35 + 0.9 * turbulence);
            heat[y * cell + x] = core + ring + cloud;
        }
    }
    // The seed leaves out the frame, so every frame draws the same angles and speeds and a spark
    // keeps its course. The number and order of draws must not depend on t.
    Rng rng(977u * kind + 13u);
    const int sparks = 6 + 4 * kind;
    for (int i = 0; i < sparks; ++i) {
        const double angle = rng.unit() * 2.0 * std::numbers::pi;
        const double speed = rng.between(0.55, 1.0);
        const double distance = full * speed * (0.4 + 0.75 * t);
        for (int trail = 0; trail < 3; ++trail) {
            const double r = distance - trail * 1.0;
            const int x = static_cast<int>(std::floor(20.0 + std::cos(angle) * r));
            const int y = static_cast<int>(std::floor(20.0 + std::sin(angle) * r));
            // Fast sparks of the largest kind travel up to 21.85 pixels from the centre, so this
            // check keeps them inside the heat array and off the cell border.
            if (x < 1 || y < 1 || x >= cell - 1 || y >= cell - 1) continue;
            heat[y * cell + x] += (1.0 - t * 0.8) * (0.9 - 0.25 * trail);
        }
    }
    for (int y = 0; y < cell; ++y) {
        for (int x = 0; x < cell; ++x) {
            const Colour c = onRamp(ramps[kind], heat[y * cell + x]);
            if (c.sum() >= 6.0) sheet.set(left + x, top + y, c);
        }
    }
}

}  // namespace

void writeEffectSheet(const std::filesystem::path& file) {
    // The size is 8 frames by 5 kinds at 40 pixels each and has to follow those constants.
    Picture sheet(320, 200);
    for (int kind = 0; kind < kinds; ++kind)
        for (int frame = 0; frame < frames; ++frame) drawExplosion(sheet, kind, frame);
    sheet.writeBmp(file);
}
