#include "tools/assets/icons.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/dynamic_error.h"
#include "tools/png_file.h"

namespace {

constexpr int samplesPerSide = 4;  // each pixel averages 4 x 4 points, so small sizes stay smooth

struct Paint {
    double red, green, blue, alpha;
};

// Distance from (x, y) to the segment from a to b.
double segmentDistance(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

// Distance outside a rounded square of half side `half` and corner radius `corner`, centred on 0.
double roundedSquareOutside(double x, double y, double half, double corner) {
    const double qx = std::abs(x) - (half - corner), qy = std::abs(y) - (half - corner);
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - corner;
}

// The emblem on a unit square centred on 0: a slate tile, an orange sight ring and a bold K across it.
Paint emblemAt(double x, double y) {
    if (roundedSquareOutside(x, y, 0.48, 0.11) > 0.0) return {0, 0, 0, 0};
    const double shade = 0.5 + 0.5 * (y + 0.5);  // darker towards the bottom
    Paint paint{38 - 16 * shade, 44 - 14 * shade, 70 - 20 * shade, 255};
    const double ring = std::abs(std::hypot(x, y) - 0.33);
    if (ring < 0.045) paint = {246, 140, 40, 255};
    const double stroke = 0.055;
    const bool letter = segmentDistance(x, y, -0.12, -0.19, -0.12, 0.19) < stroke ||
                        segmentDistance(x, y, -0.09, 0.03, 0.14, -0.19) < stroke ||
                        segmentDistance(x, y, -0.03, -0.03, 0.15, 0.19) < stroke;
    if (letter) paint = {236, 236, 228, 255};
    return paint;
}

}  // namespace

std::vector<std::uint8_t> iconPixels(int size) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Paint sum{0, 0, 0, 0};
            for (int sy = 0; sy < samplesPerSide; ++sy) {
                for (int sx = 0; sx < samplesPerSide; ++sx) {
                    const double x = (px + (sx + 0.5) / samplesPerSide) / size - 0.5;
                    const double y = (py + (sy + 0.5) / samplesPerSide) / size - 0.5;
                    const Paint p = emblemAt(x, y);
                    // Colours weighted by their opacity, so the edge does not darken.
                    sum = {sum.red + p.red * p.alpha, sum.green + p.green * p.alpha, sum.blue + p.blue * p.alpha,
                           sum.alpha + p.alpha};
                }
            }
            std::uint8_t* out = &pixels[(static_cast<std::size_t>(py) * size + px) * 4];
            const double alpha = sum.alpha / (samplesPerSide * samplesPerSide);
            const double weight = sum.alpha > 0 ? sum.alpha : 1.0;
            out[0] = static_cast<std::uint8_t>(std::lround(sum.blue / weight));
            out[1] = static_cast<std::uint8_t>(std::lround(sum.green / weight));
            out[2] = static_cast<std::uint8_t>(std::lround(sum.red / weight));
            out[3] = static_cast<std::uint8_t>(std::lround(alpha));
        }
    }
    return pixels;
}

void writeIcons(const std::filesystem::path& folder) {
    for (const int size : iconSizes) {
        const std::string side = std::to_string(size);
        const std::filesystem::path file = folder / "hicolor" / (side + "x" + side) / "apps" / "kelvo.png";
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        if (error || !writePngWithAlpha(file.string(), iconPixels(size).data(), size, size)) {
            throw platform::DynamicError("could not write " + file.string());
        }
    }
}
