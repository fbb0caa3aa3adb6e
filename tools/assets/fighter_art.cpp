/*
 * Draws one frame of a walking fighter from shaded capsules and ellipses. The pose is worked out
 * first as joint positions in frame pixels, with y pointing down, and the drawing functions then
 * paint the body over it from back to front. The canvas keeps a colour and an owning part for each
 * pixel, and both are written together as shapes are plotted. The part numbers let later steps
 * recolour a single part and let the last step add seams and an outline, so that step has to come
 * after all drawing.
 */
#include "tools/assets/fighter_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct Point {
    double x = 0.0;
    double y = 0.0;
    Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    Point operator*(double f) const { return {x * f, y * f}; }
    double length() const { return std::sqrt(x * x + y * y); }
};

// Angle 0 points straight down and positive angles turn towards +x, the way the fighter faces.
// With length 7.4 and angle 0.52 the result is about (3.7, 6.4).
Point polar(double length, double angleFromDown) {
    return {length * std::sin(angleFromDown), length * std::cos(angleFromDown)};
}

// Drawing order doubles as depth: a later part covers an earlier one.
enum Part : int {
    // Has to stay the lowest value: the canvas starts filled with it, and the seam test compares
    // parts by number.
    Empty = 0,
    BackGearPart,
    BackArm,
    BackLeg,
    Torso,
    FrontLeg,
    Head,
    HeadGear,
    FrontArm,
    Pads,
};

// A small canvas of one frame with the part that owns each pixel, so that limbs can be set off from the
// body behind them.
class Figure {
public:
    Figure()
        : picture_(fighterFrameWidth, fighterFrameHeight),
          parts_(fighterFrameWidth * fighterFrameHeight, Empty) {}

    // A rounded limb from a to b with radii ra and rb, shaded as a lit cylinder.
    void capsule(Point a, Point b, double ra, double rb, const Colour& colour, Part part) {
        const Point ab = b - a;
        // The floor avoids a division by zero when a and b coincide; the capsule is then a plain
        // disc.
        const double lengthSquared = std::max(1e-9, ab.x * ab.x + ab.y * ab.y);
        forPixelsNear(a, b, std::max(ra, rb), [&](int x, int y, Point p) {
            // Position of the nearest point along the axis, 0 at a and 1 at b. Clamping makes
            // pixels beyond an end measure their distance to that end point, which gives the round
            // caps.
            const double t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared, 0.0, 1.0);
            const Point closest = a + ab * t;
            const double r = ra + (rb - ra) * t;
            const Point offset = p - closest;
            // The slack of 0.2 takes in pixels whose centre lies just outside the radius, so thin
            // limbs do not break up.
            if (offset.length() > r + 0.2) return;
            plot(x, y, shaded(colour, offset * (1.0 / std::max(r, 0.5))), part);
        });
    }

    void ellipse(Point centre, double rx, double ry, const Colour& colour, Part part) {
        forPixelsNear(centre, centre, std::max(rx, ry), [&](int x, int y, Point p) {
            // The offset is scaled so that the rim has length 1, which lets the same vector serve
            // as the inside test and as the surface normal for shading.
            const Point n{(p.x - centre.x) / rx, (p.y - centre.y) / ry};
            if (n.length() > 1.0 + 0.2 / std::min(rx, ry)) return;
            plot(x, y, shaded(colour, n), part);
        });
    }

    // Recolours the pixels of a part that pass a test, keeping their shading.
    template <typename Test>
    void recolour(Part part, const Colour& from, const Colour& to, Test inside) {
        for (int y = 0; y < fighterFrameHeight; ++y) {
            for (int x = 0; x < fighterFrameWidth; ++x) {
                if (parts_[index(x, y)] != part || !inside(Point{x + 0.5, y + 0.5})) continue;
                const Colour c = picture_.at(x, y);
                // The shading is recovered as the ratio of the pixel's sum to that of the unshaded
                // colour: a pixel of 240 painted from a colour of 300 gives 0.8. This holds only
                // while the pixel still carries a shade of from, so two recolourings of one part
                // should not overlap. The floor of 1.0 covers a black from.
                const double light = c.sum() / std::max(1.0, from.sum());
                picture_.set(x, y, to * light);
            }
        }
    }

    void pixel(int x, int y, const Colour& colour, Part part) { plot(x, y, colour, part); }

    // Dark seams where a limb crosses the body behind it, then a coloured outline round the whole figure.
    Picture finish() {
        // Seams are written to a copy while colours are read from picture_, so no pixel is
        // darkened twice.
        Picture result = picture_;
        for (int y = 0; y < fighterFrameHeight; ++y) {
            for (int x = 0; x < fighterFrameWidth; ++x) {
                const int part = parts_[index(x, y)];
                if (part == Empty) continue;
                // The pixel of the part behind is darkened, not the one in front. Where an arm
                // crosses the torso, the torso pixels beside it drop to 0.62 of their colour and
                // the arm keeps its own.
                if (inFrontAround(x, y, part)) result.set(x, y, picture_.at(x, y) * 0.62);
            }
        }
        // The outline is made on a second copy, and emptiness is still judged by parts_. Pixels
        // already outlined therefore do not count as body, and the outline stays one pixel wide.
        Picture outlined = result;
        for (int y = 0; y < fighterFrameHeight; ++y) {
            for (int x = 0; x < fighterFrameWidth; ++x) {
                if (parts_[index(x, y)] != Empty) continue;
                Colour darkest{};
                bool near = false;
                for (const auto& [dx, dy] :
                     std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (!picture_.inside(nx, ny) || parts_[index(nx, ny)] == Empty) continue;
                    near = true;
                    darkest = result.at(nx, ny);
                }
                // The outline takes a dark tint of the body beside it. A neighbour of (200, 100,
                // 50) gives (52, 28, 23), a sum of 103, which is over the upper limit of 90 passed
                // here.
                if (near) outlined.set(x, y, withSumBetween(darkest * 0.22 + rgb(8, 6, 12), 30.0, 90.0));
            }
        }
        return outlined;
    }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * fighterFrameWidth + x; }

    bool inFrontAround(int x, int y, int part) const {
        for (const auto& [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
            const int nx = x + dx, ny = y + dy;
            if (!picture_.inside(nx, ny)) continue;
            const int other = parts_[index(nx, ny)];
            // Only a higher part number counts, so of two touching parts just the lower one gets
            // the seam. Thigh, shin and boot of a leg share a number and show no seam between
            // them.
            if (other > part && !sameBody(part, other)) return true;
        }
        return false;
    }

    // Head and its gear, or torso and shoulder pads, read as one piece.
    static bool sameBody(int a, int b) {
        auto group = [](int p) { return p == HeadGear ? Head : p; };
        return group(a) == group(b);
    }

    template <typename Visit>
    void forPixelsNear(Point a, Point b, double reach, Visit visit) {
        // The box is one pixel wider than the reach, which leaves room for the slack in the shape
        // tests. The loops below clip it to the canvas, so a shape wholly outside visits nothing.
        const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - reach - 1));
        const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + reach + 1));
        const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - reach - 1));
        const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + reach + 1));
        for (int y = std::max(0, y0); y <= std::min(fighterFrameHeight - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(fighterFrameWidth - 1, x1); ++x)
                visit(x, y, Point{x + 0.5, y + 0.5});
    }

    static Colour shaded(const Colour& colour, Point normal) {
        // Because of the slack at the rim a normal can be longer than 1, and without the cap the
        // square root below would get a negative number.
        const double n2 = std::min(1.0, normal.x * normal.x + normal.y * normal.y);
        const double nz = std::sqrt(1.0 - n2);
        // Light from the upper left, in front.
        const double diffuse = std::max(0.0, -0.42 * normal.x - 0.55 * normal.y + 0.72 * nz);
        const double highlight = std::pow(diffuse, 12.0) * 0.35;
        return colour * (0.42 + 0.72 * diffuse) + rgb(255, 255, 255) * highlight;
    }

    void plot(int x, int y, const Colour& colour, Part part) {
        // Shapes may reach past the frame, and single pixels come here without being clipped
        // first. The newest plot wins whatever its part number, so the order of the drawing calls
        // decides what is visible.
        if (!picture_.inside(x, y)) return;
        picture_.set(x, y, colour);
        parts_[index(x, y)] = part;
    }

    Picture picture_;
    std::vector<int> parts_;
};

struct Limb {
    Point root;
    Point middle;
    Point end;
};

// Both legs: the thigh swings, the knee bends most while the leg comes forward.
Limb leg(Point hip, double phase, double thigh, double shin) {
    const double swing = 0.52 * std::sin(phase);
    // The cosine is positive while the thigh moves forward, so the knee bends up to 1.13 at phase
    // 0 and only 0.08 at phase pi, when the leg carries the body. The max also keeps a negative
    // base out of the fractional power.
    const double bend = 0.08 + 1.05 * std::pow(std::max(0.0, std::cos(phase)), 1.3);
    const Point knee = hip + polar(thigh, swing);
    return {hip, knee, knee + polar(shin, swing - bend)};
}

Limb swingingArm(Point shoulder, double phase, double upper, double fore) {
    // The sign is opposite to that of the leg at the same phase, so arm and leg of one side swing
    // against each other. The forearm adds its bend where the shin subtracts it, because elbows
    // fold forward and knees backward.
    const double swing = -0.5 * std::sin(phase);
    const double bend = 0.45 + 0.3 * std::max(0.0, -std::sin(phase));
    const Point elbow = shoulder + polar(upper, swing);
    return {shoulder, elbow, elbow + polar(fore, swing + bend)};
}

// Two-bone reach for a hand held at a fixed place; the elbow hangs below the line.
Limb reachingArm(Point shoulder, Point hand, double upper, double fore) {
    const Point toHand = hand - shoulder;
    // A hand out of reach is pulled back along the same line. At stature 0.9 the arm is 9.9 long,
    // but the front grip lies at least 10.3 from the shoulder, so the hand stops at 9.89.
    const double distance = std::min(toHand.length(), upper + fore - 0.01);
    const double direction = std::atan2(toHand.x, toHand.y);
    // Law of cosines for the angle at the shoulder. Rounding could push the value just past 1,
    // where acos has no result, hence the clamp. The distance is a divisor, so the hand must not
    // sit on the shoulder.
    const double cosine =
        std::clamp((upper * upper + distance * distance - fore * fore) / (2 * upper * distance), -1.0, 1.0);
    const Point elbow = shoulder + polar(upper, direction + std::acos(cosine) * 0.6);
    return {shoulder, elbow, shoulder + polar(distance, direction)};
}

struct Skeleton {
    Limb frontLeg, backLeg, frontArm, backArm;
    Point hip, neck, headCentre;
    double phase;
};

// Computes the joints for one step; ten steps make a full cycle, so step 10 gives the same pose as
// step 0. The legs come first, as they decide the height of the hip, and neck, head and arms are
// built on the corrected hip.
Skeleton pose(const FighterLook& look, int step, bool armed) {
    const double s = look.stature;
    const double phase = 2.0 * std::numbers::pi * step / walkSteps;
    const double thigh = 7.4 * s, shin = 7.4 * s;
    Skeleton k;
    k.phase = phase;
    // A provisional hip, placed as if both legs hung straight down. The lift below corrects it.
    k.hip = {11.0, 39.0 - thigh - shin - 1.6};
    k.frontLeg = leg(k.hip, phase, thigh, shin);
    k.backLeg = leg(k.hip, phase + std::numbers::pi, thigh, shin);
    // Stand the lower foot on the bottom row; the body bobs as the stride opens and closes.
    const double lowest = std::max(k.frontLeg.end.y, k.backLeg.end.y) + 1.6;
    // With stature 1 at step 0 the standing foot gives a lowest point of about 38.98, so the legs
    // and hip move down by about 0.62.
    const Point lift{0.0, 39.6 - lowest};
    for (Limb* l : {&k.frontLeg, &k.backLeg}) {
        l->root = l->root + lift;
        l->middle = l->middle + lift;
        l->end = l->end + lift;
    }
    k.hip = k.hip + lift;
    k.neck = k.hip + Point{0.8, -11.5 * s};
    k.headCentre = k.neck + Point{0.9, -4.0};
    const Point shoulder = k.neck + Point{0.2, 1.8};
    const double upper = 5.4 * s, fore = 5.6 * s;
    if (armed) {
        // The grip is a fixed place in the frame, so the hands stay still on the weapon while the
        // shoulder bobs with the walk.
        k.frontArm = reachingArm(shoulder, {22.3, 16.4}, upper, fore);
        k.backArm = reachingArm(shoulder + Point{-1.0, 0.4}, {19.2, 17.4}, upper, fore);
    } else {
        k.frontArm = swingingArm(shoulder, phase, upper, fore);
        k.backArm = swingingArm(shoulder + Point{-1.0, 0.4}, phase + std::numbers::pi, upper, fore);
    }
    return k;
}

Colour darker(const Colour& c, double f) { return c * f; }

void drawLeg(Figure& f, const Limb& l, const FighterLook& look, bool back) {
    const double shade = back ? 0.68 : 1.0;
    const double b = look.build;
    f.capsule(l.root, l.middle, 2.1 * b, 1.8 * b, darker(look.suit, shade * 0.92), back ? BackLeg : FrontLeg);
    f.capsule(l.middle, l.end, 1.8 * b, 1.55 * b, darker(look.suit, shade * 0.85), back ? BackLeg : FrontLeg);
    // The heel radius does not shrink with a slim build, so a build of 0.85 still gets boots of
    // 1.55.
    f.capsule(l.end + Point{-0.4, 0.2}, l.end + Point{2.4, 0.5}, 1.55 * std::max(b, 1.0), 1.35,
              darker(look.boots, shade), back ? BackLeg : FrontLeg);
}

void drawArm(Figure& f, const Limb& l, const FighterLook& look, bool back) {
    const double shade = back ? 0.66 : 1.0;
    const double b = look.build;
    const Part part = back ? BackArm : FrontArm;
    f.capsule(l.root, l.middle, 1.7 * b, 1.45 * b, darker(look.suit, shade), part);
    f.capsule(l.middle, l.end, 1.45 * b, 1.3 * b, darker(mix(look.suit, look.trim, 0.35), shade), part);
    f.ellipse(l.end, 1.35, 1.35, darker(mix(look.skin, look.boots, 0.5), shade), part);
}

void drawBackGear(Figure& f, const Skeleton& k, const FighterLook& look) {
    // Twice the walking phase gives one full sway for each step of a foot, so two in a walk cycle.
    const double sway = std::sin(k.phase * 2.0);
    switch (look.back) {
        case BackGear::Pack:
            f.capsule(k.neck + Point{-3.2 * look.build, 2.0}, k.neck + Point{-3.4 * look.build, 7.5}, 2.4,
                      2.4, look.gear, BackGearPart);
            break;
        case BackGear::Cape:
            // Four overlapping strips fan out backward from the neck. Each covers part of the one
            // before and is a little lighter, from 0.85 to 0.95 of the gear colour.
            for (int i = 0; i < 4; ++i) {
                const double t = i / 3.0;
                const Point top = k.neck + Point{-1.5 - t * 1.2, 1.0};
                const Point bottom = k.hip + Point{-3.6 - t * 1.6 - sway * 0.8, 7.0 + t};
                f.capsule(top, bottom, 1.3, 1.9, darker(look.gear, 0.85 + 0.1 * t), BackGearPart);
            }
            break;
        case BackGear::Scarf: {
            const Point knot = k.neck + Point{-1.2, 0.6};
            // The two tails sway against each other: their ends hang 2.5 below the knot when sway
            // is 1, but 0.5 and 4.5 below it when sway is -1.
            f.capsule(knot, knot + Point{-5.5, 1.5 + sway}, 1.1, 0.8, look.gear, BackGearPart);
            f.capsule(knot, knot + Point{-4.5, 3.5 - sway}, 1.0, 0.7, darker(look.gear, 0.8), BackGearPart);
            break;
        }
        case BackGear::None:
            break;
    }
}

void drawTorso(Figure& f, const Skeleton& k, const FighterLook& look) {
    const double b = look.build;
    f.capsule(k.hip + Point{0.0, -0.5}, k.neck + Point{0.0, 1.8}, 2.9 * b, 3.5 * b, look.suit, Torso);
    // Belt and a chest mark in the trim colour.
    const double beltY = k.hip.y - 2.0;
    // The band is 1.5 pixels high and is tested at pixel centres, so it covers one or two rows
    // depending on where the bob puts the hip.
    f.recolour(Torso, look.suit, look.trim, [&](Point p) { return p.y > beltY - 0.9 && p.y < beltY + 0.6; });
    const Point chest = k.neck + Point{1.6, 4.5};
    f.recolour(Torso, look.suit, mix(look.trim, look.suit, 0.3),
               [&](Point p) { return std::abs(p.x - chest.x) + std::abs(p.y - chest.y) < 1.6; });
    f.capsule(k.neck + Point{0.3, 0.5}, k.neck + Point{0.5, -1.2}, 1.3, 1.3, look.skin * 0.85, Torso);
}

// The skull is drawn first and then recoloured, so visor, hair and face follow its rounding.
// Attached pieces use HeadGear, which the seam test counts as part of the head. Eyes and glints
// are single unshaded pixels and come last.
void drawHead(Figure& f, const Skeleton& k, const FighterLook& look) {
    const Point c = k.headCentre;
    const double sway = std::sin(k.phase);
    switch (look.head) {
        case Headgear::Helmet:
        case Headgear::Antenna:
        case Headgear::Horns:
            f.ellipse(c, 3.7, 3.9, look.hair, Head);
            // The visor band and the trim cap below do not overlap, so both can measure their
            // light against the hair colour.
            f.recolour(Head, look.hair, look.visor,
                       [&](Point p) { return p.x > c.x + 0.3 && p.y > c.y - 1.6 && p.y < c.y + 0.9; });
            f.recolour(Head, look.hair, look.trim, [&](Point p) { return p.y < c.y - 3.0 + 0.0 * p.x; });
            if (look.head == Headgear::Antenna) {
                f.capsule(c + Point{-1.0, -3.5}, c + Point{-2.8, -6.4}, 0.45, 0.45, look.trim, HeadGear);
                f.ellipse(c + Point{-2.9, -6.6}, 0.9, 0.9, look.visor, HeadGear);
            }
            if (look.head == Headgear::Horns) {
                f.capsule(c + Point{-0.5, -2.8}, c + Point{2.2, -4.9}, 1.2, 0.45, look.trim, HeadGear);
                f.capsule(c + Point{-2.5, -2.4}, c + Point{-3.8, -5.0}, 1.1, 0.4, look.trim * 0.8, HeadGear);
            }
            break;
        case Headgear::Bubble:
            f.ellipse(c, 4.3, 4.3, look.hair, Head);
            f.recolour(Head, look.hair, look.visor,
                       [&](Point p) { return p.x > c.x - 1.0 && p.y > c.y - 2.5 && p.y < c.y + 1.5; });
            // Has to follow the recolouring, since this pixel lies inside the visor area and would
            // be tinted with it.
            f.pixel(static_cast<int>(c.x + 1.5), static_cast<int>(c.y - 2.0), rgb(255, 255, 255), Head);
            break;
        case Headgear::Bald:
            f.ellipse(c, 3.5, 3.8, look.skin, Head);
            f.recolour(Head, look.skin, look.hair,
                       [&](Point p) { return p.y > c.y + 1.0 && p.x > c.x - 2.0; });
            f.pixel(static_cast<int>(c.x + 1.8), static_cast<int>(c.y - 0.6), look.visor, Head);
            break;
        case Headgear::Ponytail:
            // Drawn before the skull, which covers its root, but after the torso, so the hair
            // falls over the back. Its low part number puts the seam on the hair where it meets
            // the body.
            f.capsule(c + Point{-2.5, -1.5}, c + Point{-6.0 - sway * 0.6, 4.5}, 1.6, 0.8, look.hair,
                      BackGearPart);
            f.ellipse(c, 3.5, 3.8, look.skin, Head);
            f.recolour(Head, look.skin, look.hair,
                       [&](Point p) { return p.y < c.y - 1.5 || p.x < c.x - 0.6; });
            f.pixel(static_cast<int>(c.x + 1.8), static_cast<int>(c.y - 0.6), look.visor, Head);
            break;
        case Headgear::Crest:
            f.ellipse(c, 3.6, 3.8, look.hair, Head);
            f.recolour(Head, look.hair, look.visor,
                       [&](Point p) { return p.x > c.x + 0.6 && p.y > c.y - 1.5 && p.y < c.y + 0.6; });
            f.capsule(c + Point{1.0, -3.6}, c + Point{-5.0, -3.0}, 1.3, 0.5, look.trim, HeadGear);
            f.capsule(c + Point{3.0, 0.3}, c + Point{5.0, 1.2}, 1.0, 0.4, look.trim, HeadGear);
            break;
        case Headgear::Cap:
            f.ellipse(c, 3.5, 3.8, look.skin, Head);
            f.recolour(Head, look.skin, look.hair,
                       [&](Point p) { return p.y < c.y - 1.0 || (p.x < c.x - 1.5 && p.y < c.y + 1.0); });
            f.capsule(c + Point{0.5, -1.7}, c + Point{5.0, -1.3}, 0.8, 0.6, look.hair, HeadGear);
            // The brim drawn just before belongs to HeadGear, so this leaves it alone even where
            // the areas meet.
            f.recolour(Head, look.skin, look.visor,
                       [&](Point p) { return p.x > c.x + 0.5 && p.y > c.y - 1.0 && p.y < c.y + 0.2; });
            break;
        case Headgear::Hood:
            f.capsule(c + Point{-1.5, 0.0}, c + Point{-3.8, 4.2}, 3.0, 2.2, look.hair * 0.85, BackGearPart);
            f.ellipse(c, 3.8, 4.0, look.hair, Head);
            f.recolour(Head, look.hair, look.skin,
                       [&](Point p) { return p.x > c.x + 0.4 && p.y > c.y - 2.0 && p.y < c.y + 2.6; });
            f.pixel(static_cast<int>(c.x + 2.0), static_cast<int>(c.y - 0.6), look.visor, Head);
            break;
        case Headgear::Mohawk:
            f.ellipse(c, 3.5, 3.8, look.skin, Head);
            // Four spikes run from front to back. Their tips are spaced 2.1 apart and their roots
            // 1.6, so they fan out, and each is 0.4 lower than the one before.
            for (int i = 0; i < 4; ++i)
                f.capsule(c + Point{1.5 - i * 1.6, -3.0}, c + Point{1.9 - i * 2.1, -5.6 + i * 0.4}, 0.9, 0.35,
                          look.hair, HeadGear);
            f.pixel(static_cast<int>(c.x + 1.8), static_cast<int>(c.y - 0.6), look.visor, Head);
            break;
    }
}

}  // namespace

// The calls run from the far side to the near side because each shape overwrites what is beneath
// it. Moving one changes what is hidden.
Picture fighterFrame(const FighterLook& look, int step, bool armed) {
    const Skeleton k = pose(look, step, armed);
    Figure f;
    drawBackGear(f, k, look);
    drawArm(f, k.backArm, look, true);
    drawLeg(f, k.backLeg, look, true);
    drawTorso(f, k, look);
    drawLeg(f, k.frontLeg, look, false);
    drawHead(f, k, look);
    drawArm(f, k.frontArm, look, false);
    if (look.shoulderPads) {
        // The same offset from the neck as in the pose; both have to change together or the pad
        // leaves the arm.
        const Point shoulder = k.neck + Point{0.2, 1.8};
        f.ellipse(shoulder + Point{0.0, 0.3}, 2.6 * look.build, 1.9, look.trim, Pads);
    }
    return f.finish();
}
