/*
 * Paints the animated item sheet, a 320 x 200 picture of 16 columns and 5 rows, one row per frame.
 * writeItemSheet turns the row into a phase from 0 to below 1 and hands a Cell to the drawer for
 * that column: the teleporter in column 0, weapons from column 1, ammunition boxes from column 11.
 * The drawers take their movement from the phase alone, so no frame depends on the one before it.
 * Later strokes cover earlier ones, which makes the order of calls inside a drawer matter.
 */
#include <array>
#include <cmath>
#include <numbers>

#include "tools/assets/noise.h"
#include "tools/assets/sheets.h"
#include "tools/assets/weapon_art.h"

namespace {

constexpr int cellWidth = 20;
constexpr int cellHeight = 40;
constexpr int frames = 5;
constexpr double tau = 2.0 * std::numbers::pi;
// Rows 0..3 loop; row 4 falls between the last and the first.
constexpr std::array<double, frames> phaseOfFrame{0.0, 0.25, 0.5, 0.75, 0.875};

// A cell being drawn, addressed in its own coordinates.
class Cell {
public:
    Cell(Picture& sheet, int column, int row)
        : sheet_(sheet), left_(column * cellWidth), top_(row * cellHeight) {}
    // Clips to the cell, so a sparkle's arms or a pasted picture may overshoot without marking the
    // neighbouring item.
    void set(int x, int y, const Colour& c) {
        if (x >= 0 && y >= 0 && x < cellWidth && y < cellHeight) sheet_.set(left_ + x, top_ + y, c);
    }
    bool painted(int x, int y) const { return sheet_.painted(left_ + x, top_ + y); }
    Colour at(int x, int y) const { return sheet_.at(left_ + x, top_ + y); }
    // Unpainted pixels of the picture are skipped, so whatever was drawn in the cell before shows
    // through around its outline.
    void paste(const Picture& p, int x, int y) {
        for (int py = 0; py < p.height(); ++py)
            for (int px = 0; px < p.width(); ++px)
                if (p.painted(px, py)) set(x + px, y + py, p.at(px, py));
    }

private:
    // Held by reference: the sheet must outlive the cell.
    Picture& sheet_;
    int left_;
    int top_;
};

// Fills rows 36 to 39 from left - 1 to right + 1. Needs right > left, because the width is a
// divisor.
void drawPad(Cell& cell, int left, int right, const Colour& light, double phase) {
    for (int x = left; x <= right; ++x) {
        const double across = (x - left) / static_cast<double>(right - left);
        const double shade = 0.7 + 0.3 * std::sin(across * std::numbers::pi);
        cell.set(x, 36, mix(rgb(150, 158, 176), rgb(214, 220, 232), shade - 0.7));
        // One wave spans the pad and peaks where across equals the phase, so the bright spot runs
        // left to right once per loop; at phase 0.25 it stands a quarter of the way along.
        const double pulse = 0.55 + 0.45 * std::cos(tau * (phase - across));
        cell.set(x, 37, mix(light * 0.45, light, pulse));
        cell.set(x, 38, rgb(70, 74, 88) * shade);
        cell.set(x, 39, rgb(40, 42, 52));
    }
    cell.set(left - 1, 37, rgb(40, 42, 52));
    cell.set(left - 1, 38, rgb(40, 42, 52));
    cell.set(right + 1, 37, rgb(40, 42, 52));
    cell.set(right + 1, 38, rgb(40, 42, 52));
}

void drawSparkle(Cell& cell, int x, int y, double strength) {
    const Colour core = mix(rgb(255, 230, 160), rgb(255, 255, 255), strength);
    cell.set(x, y, core);
    // A weak sparkle is a single pixel; the arms appear from 0.4 up.
    if (strength < 0.4) return;
    const Colour arm = rgb(255, 200, 90) * strength;
    cell.set(x - 1, y, arm);
    cell.set(x + 1, y, arm);
    cell.set(x, y - 1, arm);
    cell.set(x, y + 1, arm);
}

void drawTeleporter(Cell& cell, double phase) {
    const double cx = 9.5, cy = 20.5, rx = 7.5, ry = 14.5;
    for (int y = 4; y < 36; ++y) {
        for (int x = 0; x < cellWidth; ++x) {
            // Scaled by the radii, r is 1 on the ellipse itself. For x = 16, y = 20, dx is 7 / 7.5
            // = 0.93 and dy is 0, so the pixel belongs to the ring.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double angle = std::atan2(dy, dx);
            if (r > 0.84 && r < 1.08) {
                // The brightest point sits at angle tau * phase and circles the ring once per
                // loop.
                const double glow = 0.5 + 0.5 * std::cos(angle - tau * phase);
                cell.set(x, y, mix(rgb(60, 40, 170), rgb(150, 255, 255), glow));
            } else if (r <= 0.84) {
                // Three arms, twisted by the r term. The phase is multiplied by a whole number so
                // that the swirl meets itself when the loop restarts.
                const double swirl = std::sin(3.0 * angle + r * 7.0 - tau * phase * 2.0);
                if (swirl > 0.25)
                    cell.set(x, y, mix(rgb(40, 30, 110), rgb(190, 120, 255), (swirl - 0.25) * (1.1 - r)));
                else if (r < 0.35)
                    cell.set(x, y, mix(rgb(240, 250, 255), rgb(90, 180, 255), r / 0.35));
            }
        }
    }
    // Motes rising through the ring.
    for (int i = 0; i < 3; ++i) {
        // The motes are a third of a loop apart. At phase 0.25 the last has risen 0.917, which
        // puts it at y = 33 - 23 = 10 with strength 0.34, too weak for arms.
        const double rise = std::fmod(phase + i / 3.0, 1.0);
        drawSparkle(cell, 5 + 4 * i, 33 - static_cast<int>(rise * 26.0), 0.3 + 0.5 * (1.0 - rise));
    }
    drawPad(cell, 2, 17, rgb(110, 240, 255), phase);
}

void drawWeaponPickUp(Cell& cell, int weapon, double phase) {
    // Rings of light rise from the plinth and fade, drifting up through the animation.
    for (int ring = 0; ring < 3; ++ring) {
        // At phase 0.5 the second ring has risen 0.83, so it lies at y = 35 - 12 = 23, six pixels
        // wide instead of ten.
        const double rise = std::fmod(phase + ring / 3.0, 1.0);
        const int y = 35 - static_cast<int>(rise * 15.0);
        const int halfWidth = 5 - static_cast<int>(rise * 3.0);
        for (int x = 10 - halfWidth; x < 10 + halfWidth; ++x)
            cell.set(x, y, rgb(60, 230, 170) * (0.75 - 0.55 * rise));
    }
    // Gives 0, -1, -2, -1, 0 for the five rows; negative is up. The sparkle below uses the same
    // offset and so moves with the weapon.
    const int bob = -static_cast<int>(std::lround(1.0 + std::sin(tau * phase - std::numbers::pi / 2.0)));
    cell.paste(weaponPicture(weapon), 0, 22 + bob);
    // The modulo keeps the sparkle in columns 3 to 16, and the weapon number staggers it so that
    // neighbouring pick-ups do not glint in step.
    drawSparkle(cell, 3 + (weapon * 5 + static_cast<int>(phase * 12.0)) % 14, 21 + bob + (weapon % 3),
                0.5 + 0.5 * std::cos(tau * phase));
    drawPad(cell, 4, 15, rgb(120, 255, 170), phase);
}

struct AmmoLook {
    Colour crate;
    Colour light;
};

// Indexed by kind, in the same order as the cases of drawAmmoIcon; the two must change together.
const std::array<AmmoLook, 5> ammoLooks{{
    {rgb(176, 142, 60), rgb(255, 220, 90)},   // shells
    {rgb(60, 110, 196), rgb(110, 240, 255)},  // digis
    {rgb(80, 150, 50), rgb(190, 255, 80)},    // nails
    {rgb(180, 56, 44), rgb(255, 150, 60)},    // rockets
    {rgb(120, 66, 186), rgb(230, 170, 255)},  // rails
}};

void drawAmmoIcon(Cell& cell, int kind, int left, int top, const Colour& light, const Colour& dark) {
    switch (kind) {
        case 0:  // three shells
            for (int i = 0; i < 3; ++i) {
                const int x = left + 1 + 3 * i;
                cell.set(x, top, light);
                for (int y = top + 1; y < top + 5; ++y) cell.set(x, y, rgb(230, 200, 120));
                // Recolours the lowest pixel of the case just drawn, so it has to follow the loop.
                cell.set(x, top + 4, rgb(170, 60, 30));
            }
            break;
        case 1:  // an orb
            // The limit of 5 drops just the four corners of the square, whose squared distance is
            // 8.
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 5; ++x)
                    if ((x - 2) * (x - 2) + (y - 2) * (y - 2) <= 5)
                        cell.set(left + 2 + x, top + y, (x + y < 4) ? rgb(230, 255, 255) : light);
            break;
        case 2:  // a nail
            for (int x = 0; x < 9; ++x) cell.set(left + x, top + 2, x < 7 ? rgb(220, 230, 200) : light);
            cell.set(left, top + 1, rgb(220, 230, 200));
            cell.set(left, top + 3, rgb(220, 230, 200));
            cell.set(left + 3, top + 1, dark);
            cell.set(left + 5, top + 3, dark);
            break;
        case 3:  // a rocket
            for (int x = 1; x < 8; ++x) {
                cell.set(left + x, top + 1, rgb(220, 224, 230));
                cell.set(left + x, top + 2, rgb(170, 176, 186));
            }
            cell.set(left + 8, top + 1, light);
            cell.set(left + 8, top + 2, light);
            cell.set(left, top, dark);
            cell.set(left, top + 3, dark);
            cell.set(left + 1, top + 3, dark);
            break;
        default:  // a bolt
            // Two crossing diagonals; at i = 2 both fall on the same pixel and the second colour
            // stays.
            for (int i = 0; i < 5; ++i) {
                cell.set(left + 2 + i, top + i, rgb(255, 255, 255));
                cell.set(left + 6 - i, top + i, light);
            }
            break;
    }
}

void drawAmmoBox(Cell& cell, int kind, double phase) {
    const AmmoLook& look = ammoLooks[kind];
    const int left = 2, right = 17, top = 27, bottom = 39;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            Colour c = look.crate;
            // The first match wins: the lid takes its full width, corners included, before the
            // frame is considered.
            if (y <= top + 1)
                c = mix(c, rgb(255, 255, 255), 0.35);  // lid, lit from above
            else if (x == left || x == right || y == bottom)
                c = c * 0.55;  // frame
            else if (x == left + 1 || y == top + 2)
                c = mix(c, rgb(255, 255, 255), 0.15);
            else
                c = c * (0.78 + 0.06 * ((x + y) % 2));                           // front, faintly ribbed
            if (y == top + 1 && (x == left + 3 || x == right - 3)) c = c * 0.6;  // latches
            cell.set(x, y, c);
        }
    }
    for (int x = left; x <= right; ++x) cell.set(x, top - 1, rgb(28, 26, 30));
    const double pulse = 0.5 + 0.5 * std::cos(tau * phase);
    drawAmmoIcon(cell, kind, left + 3, top + 4, mix(look.light * 0.7, look.light, pulse), look.crate * 0.45);
    // A lamp on the lid, bright in rows 0 and 1 and dim in the other three.
    cell.set(right - 1, top, mix(rgb(60, 20, 20), rgb(255, 80, 60), phase < 0.5 ? 1.0 : 0.15));
}

}  // namespace

void writeItemSheet(const std::filesystem::path& file) {
    Picture sheet(320, 200);
    for (int row = 0; row < frames; ++row) {
        const double phase = phaseOfFrame[row];
        Cell teleporter(sheet, 0, row);
        drawTeleporter(teleporter, phase);
        for (int weapon = 0; weapon < weaponCount; ++weapon) {
            Cell cell(sheet, 1 + weapon, row);
            drawWeaponPickUp(cell, weapon, phase);
        }
        for (int kind = 0; kind < projectileKinds; ++kind) {
            Cell cell(sheet, 11 + kind, row);
            drawAmmoBox(cell, kind, phase);
        }
    }
    sheet.writeBmp(file);
}
