#include "tools/assets/backdrop.h"

#include <cmath>

#include "tools/assets/noise.h"
#include "tools/assets/picture.h"

namespace {

constexpr int W = 640;
constexpr int H = 400;
constexpr double horizon = 292.0;

// Noise that repeats across the width: `cells` lattice cells per picture width.
double acrossNoise(int x, double y, int cells, unsigned seed, int octaves) {
    return periodicFractalNoise(x * cells / static_cast<double>(W), y, cells, seed, octaves);
}

Colour sky(int x, int y) {
    const double t = y / horizon;
    Colour c = t < 0.55 ? mix(rgb(8, 6, 26), rgb(36, 14, 58), t / 0.55)
                        : mix(rgb(36, 14, 58), rgb(150, 52, 50), (t - 0.55) / 0.45);
    // Drifting nebula, violet and teal.
    const double cloud = acrossNoise(x, y / 70.0, 8, 401u, 5);
    const double wisps = acrossNoise(x, y / 30.0, 16, 402u, 4);
    c = c + rgb(70, 24, 90) * std::pow(smoothStep(0.45, 0.85, cloud), 1.5) * (1.0 - t * 0.5);
    c = c + rgb(10, 60, 70) * smoothStep(0.6, 0.9, wisps) * (1.0 - t);
    // A soft glow where the sun has set.
    c = c + rgb(120, 50, 20) * std::exp(-std::pow((y - horizon) / 50.0, 2.0));
    if (latticeValue(x, y, 403u) > 0.9975 && y < horizon - 40)
        c = mix(c, rgb(255, 250, 235), 0.8);
    else if (latticeValue(x, y, 404u) > 0.994 && y < horizon - 30)
        c = mix(c, rgb(200, 200, 255), 0.35);
    return c;
}

// Two ranges of mountains, the far one hazy, each line repeating across the width.
Colour withMountains(Colour c, int x, int y) {
    const double far = horizon - 20.0 - 70.0 * acrossNoise(x, 0.3, 5, 411u, 5);
    const double near = horizon + 6.0 - 46.0 * acrossNoise(x, 2.7, 9, 412u, 4);
    if (y > far) c = mix(c, rgb(52, 22, 60), 0.75);
    if (y > far && y < far + 2.0) c = c + rgb(40, 20, 30);
    if (y > near) c = mix(rgb(22, 12, 30), rgb(12, 8, 18), std::min(1.0, (y - near) / 80.0));
    if (y > near && y < near + 1.5) c = c + rgb(70, 30, 40);
    return c;
}

// A plain of light lines running to the horizon under a band of mist.
Colour withGround(Colour c, int y) {
    if (y <= horizon) return c;
    const double depth = (y - horizon) / (H - horizon);
    // Lines evenly spaced on the ground crowd together towards the horizon: one pixel wherever a row passes
    // a whole step of distance.
    auto distance = [](double row) { return 160.0 / (row - horizon + 3.0); };
    const double crossed = std::floor(distance(y)) - std::floor(distance(y + 1.0));
    if (crossed > 0) c = c + rgb(120, 40, 76) * (0.25 + 0.55 * depth) * std::min(1.0, crossed);
    const double mist = std::exp(-std::pow((y - horizon - 8.0) / 14.0, 2.0));
    return mix(c, rgb(120, 60, 80), mist * 0.45);
}

}  // namespace

void writeMenuBackdrop(const std::filesystem::path& file) {
    Picture picture(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) picture.set(x, y, withGround(withMountains(sky(x, y), x, y), y));
    picture.writeBmp(file);
}
