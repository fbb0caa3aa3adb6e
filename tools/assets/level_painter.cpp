/*
 * Paints a 512 x 384 level picture from a grid of materials and returns it with the matching
 * ground mask. paintLevel first lets shapeGround turn the grid into per-pixel ground and dress its
 * edges, then lets measure derive depths, distances and glow from that final shape; both fill one
 * shared Surroundings. After that each pixel is coloured on its own: ground gets a texture and
 * then light, air gets a backdrop, then roots or grass, then shade and glow. The textures work
 * from pixel coordinates and fixed seeds, so they run on across cell borders.
 */
#include "tools/assets/level_painter.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numbers>

#include "tools/assets/noise.h"

namespace {

constexpr int W = 512;
constexpr int H = 384;
constexpr int cell = LevelSource::cellSize;

// Row-major index into the per-pixel vectors; the caller checks the bounds, since x = W would
// silently land on the next row.
std::size_t at(int x, int y) { return static_cast<std::size_t>(y) * W + x; }

// What surrounds one pixel, measured once for the whole picture.
struct Surroundings {
    std::vector<int> material;  // index into the level's materials
    // 1 for ground and 0 for air. This, not the material, decides how a pixel is painted, and it
    // is handed out with the finished picture.
    std::vector<unsigned char> ground;
    std::vector<int> depthFromTop;     // ground: pixels of ground above it up to the open; air: 0
    std::vector<int> depthFromBottom;  // ground: pixels of ground below it down to the open
    std::vector<int> toOther;          // pixels (chessboard) to the nearest pixel of the other kind, up to 16
    std::vector<int> ceilingAbove;     // air: pixels up to the ground above, up to 16
    std::vector<int> glowSource;       // air: the glowing material nearest to it, or -1
    // Steps through air from that source; 0 on the glowing ground itself, and the largest int
    // where no light arrives.
    std::vector<int> glowDistance;
};

bool isGlowing(const LevelMaterial& m) { return m.solid && (m.style == "lava" || m.style == "crystal"); }

// Looks at the whole column, so a marker above the ceiling also keeps it bare.
bool hasMarkerInColumn(const LevelSource& level, int column) {
    for (int row = 0; row < LevelSource::rows; ++row)
        if (level.markerAt(column, row)) return true;
    return false;
}

bool cellSolid(const LevelSource& level, int column, int row) {
    // Outside the grid counts as solid, so ground along the frame is not taken for an exposed
    // corner.
    if (column < 0 || row < 0 || column >= LevelSource::columns || row >= LevelSource::rows) return true;
    return level.materialAt(column, row).solid;
}

bool roundsOff(const LevelMaterial& m) {
    return m.style == "rock" || m.style == "earth" || m.style == "ice" || m.style == "moss" ||
           m.style == "crystal" || m.style == "leaves";
}

// Ground from the grid, then dressed: outer corners of natural ground rounded, and rock, ice, crystal and
// leaves hanging from ceilings over open space (never over an item, which must fall freely).
void shapeGround(const LevelSource& level, Surroundings& s) {
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const LevelMaterial& m = level.materialAt(x / cell, y / cell);
            // The index is found by pointer difference, which requires materialAt to return a
            // reference into level.materials.
            s.material[at(x, y)] = static_cast<int>(&m - level.materials.data());
            s.ground[at(x, y)] = m.solid ? 1 : 0;
        }
    for (int row = 1; row < LevelSource::rows - 1; ++row) {
        for (int column = 1; column < LevelSource::columns - 1; ++column) {
            const LevelMaterial& m = level.materialAt(column, row);
            if (!m.solid || !roundsOff(m)) continue;
            for (int sy : {-1, 1}) {
                for (int sx : {-1, 1}) {
                    // A corner is rounded only if both side neighbours and the diagonal one are
                    // open. The test reads the grid, not s.ground, so corners already cut do not
                    // influence later ones.
                    if (cellSolid(level, column + sx, row) || cellSolid(level, column, row + sy) ||
                        cellSolid(level, column + sx, row + sy))
                        continue;
                    const int cornerX = sx < 0 ? column * cell : column * cell + cell - 1;
                    const int cornerY = sy < 0 ? row * cell : row * cell + cell - 1;
                    // Clears a triangle of 3 + 2 + 1 = 6 pixels. They keep their solid material,
                    // which paintLevel replaces with open air when it colours them.
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; i + j < 3; ++j) s.ground[at(cornerX - sx * i, cornerY - sy * j)] = 0;
                }
            }
        }
    }
    // Stops early enough that row + 3 is still inside the grid.
    for (int row = 1; row < LevelSource::rows - 3; ++row) {
        for (int column = 1; column < LevelSource::columns - 1; ++column) {
            const LevelMaterial& m = level.materialAt(column, row);
            const bool hangs =
                m.style == "rock" || m.style == "ice" || m.style == "crystal" || m.style == "leaves";
            // Demands three open cells below, so that a hanging piece does not close a low
            // passage.
            if (!m.solid || !hangs || cellSolid(level, column, row + 1) ||
                cellSolid(level, column, row + 2) || cellSolid(level, column, row + 3) ||
                hasMarkerInColumn(level, column))
                continue;
            const int x0 = column * cell;
            const int y0 = row * cell + cell;
            const double chance = latticeValue(column, row, 71u);
            if (chance < 0.45) continue;
            const int centre = x0 + 2 + static_cast<int>(latticeValue(column, row, 72u) * 4.0);
            // A lattice value of 0.5 gives 3 + 3 = 6 pixels for ice and 3 + 2 = 5 for the others.
            const int length =
                3 + static_cast<int>(latticeValue(column, row, 73u) * (m.style == "ice" ? 6.0 : 4.0));
            // Tapers downwards: a length of 6 gives widths 5, 3, 3, 3, 1, 1. The new ground still
            // has the material of air here; the last loop corrects it from the top down, so each
            // pixel copies one that is already right.
            for (int d = 0; d < length; ++d) {
                const int half = (length - d) / 3;
                for (int x = centre - half; x <= centre + half; ++x) s.ground[at(x, y0 + d)] = 1;
            }
        }
    }
    // Dressing keeps each pixel's material: air that became ground takes the ground above it.
    for (int x = 0; x < W; ++x)
        for (int y = 1; y < H; ++y)
            if (s.ground[at(x, y)] && !level.materials[s.material[at(x, y)]].solid)
                s.material[at(x, y)] = s.material[at(x, y - 1)];
}

// Needs the finished shape from shapeGround; changing s.ground afterwards would leave these
// measurements stale.
void measure(const LevelSource& level, Surroundings& s) {
    for (int x = 0; x < W; ++x) {
        // Beyond the picture is ground, so the frame's outer edges are not lit as open faces.
        int run = H;
        for (int y = 0; y < H; ++y) {
            run = s.ground[at(x, y)] ? run + 1 : 0;
            // The first ground pixel under air has run 1 and depth 0, and air gets -1. Ground
            // reaching the top of the picture starts at depth H, so it gets neither a lit rim nor
            // grass.
            s.depthFromTop[at(x, y)] = run - 1;
        }
        run = H;
        for (int y = H - 1; y >= 0; --y) {
            run = s.ground[at(x, y)] ? run + 1 : 0;
            s.depthFromBottom[at(x, y)] = run - 1;
        }
        // Starting at 16 means no ceiling is near, so air open to the top of the picture is not
        // darkened. Directly under ground the gap is 1, hence y - gap is the ceiling pixel itself.
        int gap = 16;
        for (int y = 0; y < H; ++y) {
            gap = s.ground[at(x, y)] ? 0 : std::min(gap + 1, 16);
            s.ceilingAbove[at(x, y)] = gap;
        }
    }
    // Chessboard distance to the other kind, by a breadth-first sweep from every border pixel.
    std::deque<std::pair<int, int>> queue;
    std::fill(s.toOther.begin(), s.toOther.end(), 16);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Once a pixel is marked 1 its remaining neighbours are skipped, which keeps
                    // it from being queued twice.
                    if (nx < 0 || ny < 0 || nx >= W || ny >= H || s.toOther[at(x, y)] == 1) continue;
                    if (s.ground[at(nx, ny)] != s.ground[at(x, y)]) {
                        s.toOther[at(x, y)] = 1;
                        queue.push_back({x, y});
                    }
                }
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const int d = s.toOther[at(x, y)];
        // 15 is the largest distance handed out; pixels still at 16 are farther away than that.
        if (d >= 15) continue;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
                // The sweep stays within one kind, so ground and air are measured separately, both
                // counting from 1 at their shared border.
                if (s.ground[at(nx, ny)] != s.ground[at(x, y)] || s.toOther[at(nx, ny)] <= d + 1) continue;
                s.toOther[at(nx, ny)] = d + 1;
                queue.push_back({nx, ny});
            }
    }
    // Light from glowing ground spreads through the air.
    std::fill(s.glowSource.begin(), s.glowSource.end(), -1);
    // The largest value lets the first light to arrive always be an improvement.
    std::fill(s.glowDistance.begin(), s.glowDistance.end(), std::numeric_limits<int>::max());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (s.ground[at(x, y)] && isGlowing(level.materials[s.material[at(x, y)]])) {
                // Glowing ground starts the sweep as its own source. The queue can be reused
                // because the sweep above ran until it was empty.
                s.glowSource[at(x, y)] = s.material[at(x, y)];
                s.glowDistance[at(x, y)] = 0;
                queue.push_back({x, y});
            }
    while (!queue.empty()) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        const int d = s.glowDistance[at(x, y)];
        if (d >= 40) continue;
        // Moves in four directions and enters air only, so the light goes around ground instead of
        // through it. On equal distance the source that arrived first stays.
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= W || ny >= H || s.ground[at(nx, ny)] ||
                s.glowDistance[at(nx, ny)] <= d + 1)
                continue;
            s.glowDistance[at(nx, ny)] = d + 1;
            s.glowSource[at(nx, ny)] = s.glowSource[at(x, y)];
            queue.push_back({nx, ny});
        }
    }
}

Colour baseOf(const LevelMaterial& m) { return rgb(m.red, m.green, m.blue); }

double fbm(double x, double y, unsigned seed, int octaves = 4) { return fractalNoise(x, y, seed, octaves); }

// Ground textures: each returns the unlit colour of a pixel.
Colour rockTexture(const Colour& base, int x, int y) {
    // The divisors set the size of the features; a larger one for x than for y stretches them
    // sideways.
    const double n = fbm(x / 14.0, y / 10.0, 11u);
    // Layers repeating about every 19 rows (2 pi * 3.1), bent by slow noise so that they are not
    // ruled lines.
    const double strata = 0.5 + 0.5 * std::sin((y + 7.0 * fbm(x / 40.0, y / 40.0, 12u, 2)) / 3.1);
    Colour c = base * (0.74 + 0.42 * n) * (0.9 + 0.1 * strata);
    // Noise close to its middle value forms thin winding lines, which become cracks.
    if (std::abs(fbm(x / 9.0, y / 9.0, 13u, 3) - 0.5) < 0.018) c = c * 0.72;
    if (latticeValue(x, y, 14u) > 0.95) c = c * 1.12;
    return c;
}

Colour earthTexture(const Colour& base, int x, int y, int depthFromTop) {
    Colour c = base * (0.8 + 0.32 * fbm(x / 6.0, y / 6.0, 21u, 3));
    // Integer division gives nine pixels the same value, so stones appear as 3 x 3 blocks.
    if (latticeValue(x / 3, y / 3, 22u) > 0.9)
        c = mix(c, rgb(176, 164, 150), 0.55 * (1.0 - latticeValue(x, y, 23u) * 0.5));
    // The second coordinate is fixed, so the depth varies by column only. Noise of 0.5 gives 3.5,
    // which turns depths 0 to 3 into grass.
    const double grassDepth = 2.5 + 2.0 * valueNoise(x / 3.0, 0.5, 24u);
    if (depthFromTop < grassDepth) {
        const Colour grass = mix(rgb(88, 150, 44), rgb(150, 200, 70), valueNoise(x / 2.0, y / 2.0, 25u));
        c = depthFromTop == 0 ? mix(grass, rgb(210, 240, 120), 0.4) : grass;
    }
    return c;
}

Colour brickTexture(const Colour& base, int x, int y, int brickWidth, int brickHeight) {
    const int course = y / brickHeight;
    // Odd courses shift by half a brick. With 16 x 8 bricks, x = 20, y = 10 is course 1, shifted
    // 28, so brick 1 at u = 12, v = 2.
    const int shifted = x + (course % 2) * (brickWidth / 2);
    const int brick = shifted / brickWidth;
    const int u = shifted % brickWidth, v = y % brickHeight;
    // The first column and row of a brick are its mortar; the tint below depends on brick and
    // course, so one brick keeps one shade.
    if (u == 0 || v == 0) return base * 0.58;
    Colour c =
        base * (0.82 + 0.3 * latticeValue(brick, course, 31u)) * (0.93 + 0.1 * latticeValue(x, y, 32u));
    if (v == 1) c = c * 1.12;
    if (v == brickHeight - 1) c = c * 0.9;
    return c;
}

Colour metalTexture(const Colour& base, int x, int y) {
    const int u = x % 16, v = y % 8;
    if (u == 0 || v == 0) return base * 0.55;
    Colour c = base * (0.92 + 0.1 * latticeValue(x, y / 3, 41u));
    if (u == 1 || v == 1) c = c * 1.16;
    if (u == 15 || v == 7) c = c * 0.82;
    const bool rivet = (u == 3 || u == 12) && (v == 2 || v == 5);
    if (rivet) c = mix(c, rgb(240, 240, 246), 0.55);
    // One pixel right of and below each rivet, as its shadow under light from the upper left.
    if ((u == 4 || u == 13) && (v == 3 || v == 6)) c = c * 0.75;
    return c;
}

Colour hazardTexture(const Colour& base, int x, int y, int depthFromTop) {
    // Only the top three pixels carry the warning stripes, diagonal bands four pixels wide; the
    // rest is plain metal.
    if (depthFromTop >= 0 && depthFromTop < 3) {
        const bool stripe = ((x + y) / 4) % 2 == 0;
        return stripe ? rgb(236, 196, 40) : rgb(70, 66, 60);
    }
    return metalTexture(base, x, y);
}

// The nearest and second nearest of jittered points, one per block: facets, boulders and flagstones.
struct Cells {
    double nearest;
    // Close to nearest where two blocks' points compete, so a small difference between the two
    // marks a seam.
    double second;
    // Derived from the winning block, so pixels of one facet share it and can take a common shade.
    int id;
};

Cells cellsAround(double x, double y, double blockWidth, double blockHeight, unsigned seed) {
    Cells c{1e9, 1e9, 0};
    const int bx0 = static_cast<int>(std::floor(x / blockWidth)),
              by0 = static_cast<int>(std::floor(y / blockHeight));
    // A point is jittered within its own block, so the neighbouring blocks have to be searched
    // too.
    for (int by = by0 - 1; by <= by0 + 1; ++by)
        for (int bx = bx0 - 1; bx <= bx0 + 1; ++bx) {
            const double px = (bx + latticeValue(bx, by, seed)) * blockWidth;
            const double py = (by + latticeValue(bx, by, seed + 1)) * blockHeight;
            const double d = std::hypot(x - px, y - py);
            if (d < c.nearest) {
                // The old nearest moves down to second before it is replaced; in the other order
                // both would hold the same distance.
                c.second = c.nearest;
                c.nearest = d;
                c.id = bx * 131 + by;
            } else if (d < c.second) {
                c.second = d;
            }
        }
    return c;
}

Colour crystalTexture(const Colour& base, int x, int y) {
    const Cells cells = cellsAround(x, y, 7.0, 7.0, 51u);
    Colour c = base * (0.7 + 0.5 * latticeValue(cells.id, 0, 53u));
    // The two distances are nearly equal only along a facet's edge, which gives a thin bright
    // line.
    if (cells.second - cells.nearest < 0.9) c = mix(c, rgb(255, 255, 255), 0.45);
    if (latticeValue(x, y, 54u) > 0.985) c = rgb(255, 255, 255);
    return c;
}

// A rough wall of boulders with dark cracks between them, for the back of caves.
Colour boulderTexture(const Colour& base, int x, int y) {
    const Cells cells = cellsAround(x, y, 14.0, 10.0, 55u);
    // 0 on the border between two boulders and 1 from a difference of 2.5 on, so cracks have soft
    // edges.
    const double crack = smoothStep(0.0, 2.5, cells.second - cells.nearest);
    const double rounded = 1.0 - 0.3 * std::min(1.0, cells.nearest / 9.0);
    return base * (0.55 + 0.45 * crack) * rounded * (0.85 + 0.3 * latticeValue(cells.id, 1, 56u)) *
           (0.9 + 0.2 * fbm(x / 5.0, y / 5.0, 57u, 2));
}

// Overlapping leaves, each lit on its upper left, with dark gaps between them.
Colour leavesTexture(const Colour& base, int x, int y) {
    const Cells cells = cellsAround(x, y, 5.0, 4.0, 58u);
    const double gap = smoothStep(0.0, 1.6, cells.second - cells.nearest);
    const double shade = 0.6 + 0.55 * latticeValue(cells.id, 2, 59u);
    return base * shade * (0.55 + 0.45 * gap) * (0.9 + 0.2 * fbm(x / 9.0, y / 9.0, 60u, 2));
}

// Packed ice: large faint facets with brighter seams and glints, under a cap of snow.
Colour iceTexture(const Colour& base, int x, int y, int depthFromTop) {
    // Scaling y by 1.4 makes the facets 10 pixels high on average instead of 14.
    const Cells cells = cellsAround(x, y * 1.4, 16.0, 14.0, 61u);
    Colour c =
        base * (0.88 + 0.16 * latticeValue(cells.id, 3, 62u)) * (0.94 + 0.1 * fbm(x / 7.0, y / 7.0, 63u, 2));
    if (cells.second - cells.nearest < 1.1) c = mix(c, rgb(240, 250, 255), 0.35);
    if (latticeValue(x, y, 64u) > 0.992) c = rgb(255, 255, 255);
    const double snowDepth = 2.0 + 2.5 * valueNoise(x / 4.0, 0.5, 65u);
    if (depthFromTop < snowDepth)
        c = mix(rgb(214, 226, 246), rgb(250, 252, 255), valueNoise(x / 2.0, y, 66u));
    return c;
}

Colour woodTexture(const Colour& base, int x, int y) {
    const int plank = y / 4;
    const int v = y % 4;
    // Length and offset depend on the plank row, so the joints of neighbouring rows do not line
    // up. With both lattice values at 0.5 the length is 26 and the offset 13, and x = 15 falls on
    // u = 2, a nail column.
    const int length = 20 + static_cast<int>(latticeValue(plank, 0, 71u) * 12.0);
    const int offset = static_cast<int>(latticeValue(plank, 1, 72u) * length);
    const int u = (x + offset) % length;
    if (v == 3 || u == 0) return base * 0.5;
    const double grain = 0.9 + 0.12 * std::sin(x / 2.5 + 6.0 * fbm(x / 16.0, y / 3.0, 73u, 2));
    // The quotient numbers the boards along a row, giving each its own tint.
    Colour c = base * grain * (0.88 + 0.22 * latticeValue(plank, (x + offset) / length, 74u));
    if (v == 0) c = c * 1.12;
    if ((u == 2 || u == length - 3) && v == 1) c = rgb(60, 56, 52) * 2.6;
    return c;
}

Colour lavaTexture(int x, int y) {
    const double n = fbm(x / 12.0 + 0.3 * std::sin(y / 5.0), y / 7.0, 81u, 4);
    // Low noise is dark crust. The rest is rescaled to 0..1 and bent by the power: n = 0.69
    // becomes 0.5 and then 0.38, so the brightest yellow stays rare.
    if (n < 0.38) return mix(rgb(110, 36, 16), rgb(150, 60, 24), n / 0.38);
    return mix(rgb(220, 70, 10), rgb(255, 226, 110), std::pow((n - 0.38) / 0.62, 1.4));
}

Colour marbleTexture(const Colour& base, int x, int y) {
    Colour c = brickTexture(base, x, y, 16, 8);
    const double vein =
        std::abs(std::sin((x * 0.25 + y * 0.18 + 9.0 * fbm(x / 28.0, y / 28.0, 91u, 3)) * 0.7));
    // The sine crosses zero along slanted lines, and the small limit keeps the veins thin.
    if (vein < 0.07) c = c * 0.78;
    return c;
}

Colour mossTexture(const Colour& base, int x, int y, int depthFromTop) {
    Colour c = brickTexture(base, x, y, 16, 8);
    // Moss favours exposed tops: at depth 0 noise above 0.37 is enough, at depth 10 it takes more
    // than 0.82.
    const double moss =
        fbm(x / 9.0, y / 7.0, 101u, 3) + (depthFromTop < 3 ? 0.35 : 0.0) - depthFromTop * 0.01;
    if (moss > 0.72) c = mix(c, rgb(96, 150, 60) * (0.85 + 0.3 * latticeValue(x, y, 102u)), 0.8);
    return c;
}

Colour groundTexture(const LevelMaterial& m, int x, int y, int depthFromTop) {
    const Colour base = baseOf(m);
    if (m.style == "rock") return rockTexture(base, x, y);
    if (m.style == "earth") return earthTexture(base, x, y, depthFromTop);
    if (m.style == "brick") return brickTexture(base, x, y, 8, 4);
    if (m.style == "metal") return metalTexture(base, x, y);
    if (m.style == "hazard") return hazardTexture(base, x, y, depthFromTop);
    if (m.style == "crystal") return crystalTexture(base, x, y);
    if (m.style == "ice") return iceTexture(base, x, y, depthFromTop);
    if (m.style == "wood") return woodTexture(base, x, y);
    if (m.style == "lava") return lavaTexture(x, y);
    if (m.style == "marble") return marbleTexture(base, x, y);
    if (m.style == "moss") return mossTexture(base, x, y, depthFromTop);
    if (m.style == "leaves") return leavesTexture(base, x, y);
    // An unknown style is painted in its flat base colour.
    return base;
}

// Lit from the upper left: bright rims on top and left faces, shade underneath and deep inside.
Colour lightGround(const Colour& c, const Surroundings& s, int x, int y) {
    const std::size_t i = at(x, y);
    // The factors multiply. A pixel open above and to the left gets 1.38 * 1.14, then 0.967 for
    // lying at the border, about 1.52 in all.
    double light = 1.0;
    const int top = s.depthFromTop[i];
    if (top == 0)
        light *= 1.38;
    else if (top == 1)
        light *= 1.2;
    else if (top == 2)
        light *= 1.07;
    const int bottom = s.depthFromBottom[i];
    if (bottom == 0)
        light *= 0.66;
    else if (bottom == 1)
        light *= 0.82;
    // The bounds tests also leave the picture's left and right edges unlit, in keeping with ground
    // beyond the frame.
    if (x > 0 && !s.ground[at(x - 1, y)]) light *= 1.14;
    if (x + 1 < W && !s.ground[at(x + 1, y)]) light *= 0.86;
    // Fades with depth to 0.6, reached 12 pixels in.
    light *= 1.0 - 0.4 * std::min(s.toOther[i], 12) / 12.0;
    return c * light;
}

// The backdrop of each theme, behind the open air.
Colour themeSky(const std::string& theme, int x, int y) {
    const double fy = y / static_cast<double>(H);
    if (theme == "dusk") {
        const double sky = std::min(1.0, y / 120.0);
        Colour c = sky < 0.6 ? mix(rgb(10, 8, 34), rgb(52, 22, 46), sky / 0.6)
                             : mix(rgb(52, 22, 46), rgb(74, 30, 8), (sky - 0.6) / 0.4);
        // Both ridges depend on x only. At noise 0.5 the far one starts at row 76 and the near one
        // at row 99; the near one is painted second and so covers it.
        const double far = 96.0 - 40.0 * fbm(x / 60.0, 0.5, 201u, 4);
        const double near = 112.0 - 26.0 * fbm(x / 34.0, 3.5, 203u, 3);
        if (y > far) c = mix(rgb(40, 20, 34), rgb(30, 16, 28), std::min(1.0, (y - far) / 60.0));
        if (y > near) c = mix(rgb(26, 14, 20), rgb(20, 12, 16), std::min(1.0, (y - near) / 60.0));
        if (y < far && latticeValue(x, y, 202u) > 0.993) c = rgb(44, 38, 14);
        return c;
    }
    if (theme == "night") {
        Colour c = mix(rgb(4, 8, 26), rgb(14, 30, 50), fy);
        // A wavering band of light: strongest on its centre line and down to 0.37 of that 22 rows
        // away.
        const double band = std::exp(-std::pow(
            (y - 90.0 - 30.0 * std::sin(x / 70.0) - 20.0 * fbm(x / 50.0, 0.5, 211u, 2)) / 22.0, 2.0));
        c = c + rgb(0, 40, 24) * band * (0.6 + 0.5 * fbm(x / 12.0, y / 40.0, 212u, 2));
        const double peaks =
            230.0 - 90.0 * std::abs(std::sin(x / 47.0 + 1.0)) * (0.6 + 0.4 * fbm(x / 30.0, 0.2, 213u, 3));
        // The first six rows below the outline are lighter, as a cap on the peaks.
        if (y > peaks) c = y < peaks + 6 ? rgb(28, 32, 36) : rgb(12, 20, 34);
        if (y < peaks && latticeValue(x, y, 214u) > 0.992) c = rgb(34, 34, 28);
        return c;
    }
    if (theme == "factory") {
        Colour c = mix(rgb(18, 18, 24), rgb(40, 20, 12), fy * fy);
        const int gx = x % 48, gy = y % 48;
        // A 48-pixel lattice of uprights, crossbars and both diagonals.
        if (gx < 3 || gy < 2 || std::abs(gx - gy) < 2 || std::abs(gx - (47 - gy)) < 2)
            c = c + rgb(10, 10, 12);
        if (y % 96 > 60 && y % 96 < 66) c = rgb(30, 28, 32) * (1.0 + 0.25 * ((y % 96) == 61));
        return c;
    }
    if (theme == "jungle") {
        Colour c = mix(rgb(6, 22, 16), rgb(12, 30, 22), fy);
        const double leaves = fbm(x / 18.0, y / 14.0, 221u, 4);
        // The weight grows from 0 at 0.56, so foliage fades in; above 0.7 it becomes one solid
        // colour.
        if (leaves > 0.56) c = mix(c, rgb(16, 44, 20), std::min(1.0, (leaves - 0.56) * 6.0));
        if (leaves > 0.7) c = rgb(22, 52, 24);
        const double ray = std::sin((x + y * 0.7) / 26.0);
        if (ray > 0.92) c = c + rgb(8, 10, 4);
        return c;
    }
    if (theme == "tech") {
        // Bulkhead panels with bevelled edges, pipes running up between them and strips of light.
        Colour c = mix(rgb(10, 14, 32), rgb(16, 18, 38), fy);
        const int u = x % 64, v = y % 48;
        if (u == 0 || v == 0)
            c = rgb(26, 32, 56);
        else if (u == 1 || v == 1)
            c = c + rgb(6, 8, 12);
        else if (u == 63 || v == 47)
            c = c * 0.6;
        // Puts pipes at x = 56 to 61 and every 96 pixels after that; the sine below shades them as
        // round.
        const int pipe = (x + 40) % 96;
        if (pipe < 6) {
            const double round = std::sin((pipe + 0.5) / 6.0 * std::numbers::pi);
            c = rgb(20, 24, 34) + rgb(22, 26, 30) * round;
            if (y % 40 < 3) c = c * 0.7;
        }
        // Painted after the pipes and so across them: 12 pixels lit, 4 dark.
        if (v >= 20 && v <= 21 && (x / 4) % 4 != 0) c = rgb(12, 44, 40);
        if (u == 32 && v == 10)
            c = latticeValue(x / 64, y / 48, 231u) > 0.5 ? rgb(64, 18, 12) : rgb(10, 56, 28);
        return c;
    }
    if (theme == "crypt") {
        Colour c = mix(rgb(16, 10, 24), rgb(24, 14, 26), fy);
        const int archX = x % 64, archY = y % 96;
        // Below archY = 40 the vertical part is 0, so the ring of radius 24 around column 32
        // continues as straight pillars; above it, it closes as a half circle.
        const double ring = std::hypot(archX - 32.0, std::max(0.0, 40.0 - archY) * 1.0);
        if (std::abs(ring - 24.0) < 3.0 || ((archX < 10 || archX > 54) && archY > 40)) c = c + rgb(10, 6, 10);
        return c;
    }
    // cave
    Colour c = mix(rgb(22, 16, 18), rgb(30, 20, 18), fy);
    return c * (0.7 + 0.5 * fbm(x / 30.0, y / 22.0, 241u, 4));
}

Colour airTexture(const LevelSource& level, const LevelMaterial& m, int x, int y) {
    const Colour base = baseOf(m);
    if (m.style == "wall") return brickTexture(base, x, y, 16, 8);
    if (m.style == "panel") return metalTexture(base, x, y);
    if (m.style == "cave") return boulderTexture(base, x, y);
    // Other air styles show the theme's backdrop, and a theme that themeSky does not know falls
    // through to the cave.
    return themeSky(level.theme, x, y);
}

// Roots and vines hang into the open under earth and moss; grass grows up from them.
Colour airDressing(const LevelSource& level, const Surroundings& s, Colour c, int x, int y) {
    const int above = s.ceilingAbove[at(x, y)];
    // Below 16 there is a real ceiling pixel at y - above, whose material decides what hangs from
    // it.
    if (above < 16 && y - above >= 0) {
        const LevelMaterial& roof = level.materials[s.material[at(x, y - above)]];
        // The draw uses the column and a 64-row band, not the single row, so a root is an unbroken
        // vertical line.
        if ((roof.style == "earth" || roof.style == "moss") && latticeValue(x, 0, 301u + y / 64) > 0.8 &&
            above <= 3 + static_cast<int>(latticeValue(x, y / 64, 302u) * 12.0))
            return rgb(26, 56, 18);
        // Every 37th column under metal carries a chain of up to 10 pixels, its links made by
        // alternating rows.
        if (roof.style == "metal" && x % 37 == 5 && above <= 10)
            return (y % 2) ? rgb(40, 40, 46) : rgb(22, 22, 26);
    }
    if (y + 1 < H && s.ground[at(x, y + 1)]) {
        const LevelMaterial& floor = level.materials[s.material[at(x, y + 1)]];
        if ((floor.style == "earth" || floor.style == "moss") && latticeValue(x, y, 303u) > 0.45)
            return rgb(30, 62, 20);
    }
    // The second pixel of a blade: the pixel below must be air, and the higher threshold makes it
    // rarer than the first.
    if (y + 2 < H && s.ground[at(x, y + 2)] && !s.ground[at(x, y + 1)]) {
        const LevelMaterial& floor = level.materials[s.material[at(x, y + 2)]];
        if ((floor.style == "earth" || floor.style == "moss") && latticeValue(x, y, 304u) > 0.75)
            return rgb(24, 50, 16);
    }
    return c;
}

Colour shadeAir(const LevelSource& level, const Surroundings& s, Colour c, int x, int y) {
    const std::size_t i = at(x, y);
    const double near = std::exp(-s.toOther[i] / 2.5);
    double light = 1.0 - 0.32 * near;
    // Meets full light without a step: 0.755 directly under a ceiling, 0.965 at 7 pixels, and the
    // formula would reach 1 at 8.
    if (s.ceilingAbove[i] < 8) light *= 0.72 + 0.035 * s.ceilingAbove[i];
    c = c * light;
    if (s.glowSource[i] >= 0) {
        const LevelMaterial& source = level.materials[s.glowSource[i]];
        const Colour glow = source.style == "lava" ? rgb(70, 24, 0) : baseOf(source) * 0.3;
        // Added after the shading, so dark corners do not dim it. At 40 steps, where measure
        // stops, about 0.04 of the glow remains, so no edge shows.
        c = c + glow * std::exp(-s.glowDistance[i] / 12.0);
    }
    return c;
}

}  // namespace

PaintedLevel paintLevel(const LevelSource& level) {
    Surroundings s;
    const std::size_t n = static_cast<std::size_t>(W) * H;
    s.material.assign(n, 0);
    s.ground.assign(n, 0);
    s.depthFromTop.assign(n, 0);
    s.depthFromBottom.assign(n, 0);
    s.toOther.assign(n, 16);
    s.ceilingAbove.assign(n, 16);
    s.glowSource.assign(n, -1);
    s.glowDistance.assign(n, 0);
    shapeGround(level, s);
    measure(level, s);
    // The mask is copied, not moved, because the loop below still reads s.ground.
    PaintedLevel result{Picture(W, H), s.ground};
    // The level must list at least one material that is not solid, since the result is
    // dereferenced directly.
    const LevelMaterial& openAir = *std::find_if(level.materials.begin(), level.materials.end(),
                                                 [](const LevelMaterial& m) { return !m.solid; });
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const LevelMaterial& m = level.materials[s.material[at(x, y)]];
            if (s.ground[at(x, y)]) {
                const Colour lit = lightGround(groundTexture(m, x, y, s.depthFromTop[at(x, y)]), s, x, y);
                // Light can push a colour far up or down, so the limit comes last; 765 is three
                // full channels of 255.
                result.picture.set(x, y, withSumBetween(lit, darkestGround, 765.0));
            } else {
                // Pixels cut from rounded corners are air with a solid material, so they borrow
                // the first open one.
                const LevelMaterial& air = m.solid ? openAir : m;
                Colour c = airDressing(level, s, airTexture(level, air, x, y), x, y);
                c = shadeAir(level, s, c, x, y);
                result.picture.set(x, y, withSumBetween(c, 10.0, brightestAir));
            }
        }
    }
    return result;
}
