/*
 * Tests a level picture and its item list by playing them through: items are dropped as in the
 * game, and a fighter's walks, jumps and falls are explored pixel by pixel. levelProblems checks
 * the frame, the list and each drop, and goes on to checkReach only when none of these found a
 * problem. Drops are worked out on a map three times as fine as the 512 x 384 picture, and spotOf
 * leads back to picture pixels. reachOfLevel runs the drops and the search alone and returns
 * places instead of text.
 */
#include "tools/assets/level_rules.h"

#include <algorithm>
#include <deque>
#include <set>
#include <sstream>

namespace {

constexpr int mapScale = 3;
constexpr int itemMapWidth = 20;
constexpr int itemMapHeight = 40;

// Three map pixels share one picture pixel: 3, 4 and 5 all read pixel 1. The division cuts toward
// zero, so -1 and -2 still read pixel 0.
bool mapSolid(const TerrainMask& terrain, int mapX, int mapY) {
    return terrain.solid(mapX / mapScale, mapY / mapScale);
}

std::string at(const LevelItem& item) {
    return item.label + " at (" + std::to_string(item.x) + ", " + std::to_string(item.y) + ")";
}

// A fighter's place: x is its left column, y the row under its feet.
struct Spot {
    int x;
    int y;
    bool operator<(const Spot& o) const { return y != o.y ? y < o.y : x < o.x; }
};

// Every way of running and jumping, explored from one start: rising, hovering at the top of the jump and
// falling, with sideways steps allowed as the game's timing allows them (one per two rows going up, one per
// row going down).
class Explorer {
public:
    // Phase 0 is walking or falling, 1 to 21 are the rows of the rise and 22 to 26 the hover. The
    // phase is part of the state because the same place allows different moves on the way up and
    // on the way down.
    static constexpr int phases = 1 + FighterReach::jumpRise + FighterReach::hover;

    explicit Explorer(const TerrainMask& terrain) : terrain_(terrain) {}

    // The body covers columns x to x + 8 and rows y - 14 to y - 1. Row y is left out, so ground
    // under the feet does not block.
    bool fits(int x, int y) const {
        return terrain_.groundIn(x, y - FighterReach::height, x + FighterReach::width - 1, y - 1) == 0;
    }
    bool standing(int x, int y) const {
        return fits(x, y) && terrain_.groundIn(x, y, x + FighterReach::width - 1, y) > 0;
    }

    // All places where a fighter starting at start can stand.
    std::vector<unsigned char> standingReached(Spot start) {
        // One byte for each place and phase. It keeps a state from being queued twice, which is
        // what ends the search.
        std::vector<unsigned char> seen(
            static_cast<std::size_t>(TerrainMask::width) * TerrainMask::height * phases, 0);
        std::vector<unsigned char> stood(static_cast<std::size_t>(TerrainMask::width) * TerrainMask::height,
                                         0);
        std::deque<State> queue;
        auto visit = [&](int x, int y, int phase) {
            // fits lets y = 384 through when the lowest rows are open, since the body then covers
            // rows 370 to 383. The test on y keeps such a state from getting a key beyond the end
            // of seen.
            if (x < 0 || y < FighterReach::height || x + FighterReach::width > TerrainMask::width ||
                y >= TerrainMask::height)
                return;
            const std::size_t key = (static_cast<std::size_t>(y) * TerrainMask::width + x) * phases + phase;
            if (seen[key]) return;
            seen[key] = 1;
            queue.push_back({x, y, phase});
        };
        if (fits(start.x, start.y)) visit(start.x, start.y, 0);
        while (!queue.empty()) {
            const State s = queue.front();
            queue.pop_front();
            // Places are marked in phase 0 only, so a fighter rising past a ledge has not reached
            // it until it comes down there.
            if (s.phase == 0 && standing(s.x, s.y)) {
                stood[static_cast<std::size_t>(s.y) * TerrainMask::width + s.x] = 1;
                // A step off an edge stays in phase 0 and becomes a fall when its turn comes.
                // Higher ground takes a jump, since a walked step must fit in the same row.
                for (int dx : {-1, 1})
                    if (fits(s.x + dx, s.y)) visit(s.x + dx, s.y, 0);
                visit(s.x, s.y, 1);
            } else if (s.phase == 0) {
                if (!fits(s.x, s.y + 1)) continue;
                visit(s.x, s.y + 1, 0);
                for (int dx : {-1, 1})
                    if (fits(s.x + dx, s.y + 1)) visit(s.x + dx, s.y + 1, 0);
            } else if (s.phase <= FighterReach::jumpRise) {
                const int next = s.phase + 1;
                // A blocked head ends the jump at once: the fighter falls from here without the
                // hover.
                if (!fits(s.x, s.y - 1)) {
                    visit(s.x, s.y, 0);
                    continue;
                }
                visit(s.x, s.y - 1, next);
                // The even phases 2 to 20 add a sideways step, ten at most in a rise of 21 rows.
                if (s.phase % 2 == 0)
                    for (int dx : {-1, 1})
                        if (fits(s.x + dx, s.y - 1)) visit(s.x + dx, s.y - 1, next);
            } else {
                // The last hover phase, 26, leads to 0, where the fighter stands or falls. The
                // hover gives up to five sideways steps without losing height.
                const int next = s.phase + 1 < phases ? s.phase + 1 : 0;
                visit(s.x, s.y, next);
                for (int dx : {-1, 1})
                    if (fits(s.x + dx, s.y)) visit(s.x + dx, s.y, next);
            }
        }
        return stood;
    }

private:
    struct State {
        int x;
        int y;
        int phase;
    };
    const TerrainMask& terrain_;
};

void checkFrame(const TerrainMask& terrain, std::vector<std::string>& problems) {
    for (int y = 0; y < TerrainMask::height; ++y) {
        for (int x = 0; x < TerrainMask::width; ++x) {
            const bool inFrame = x < frameThickness || y < frameThickness ||
                                 x >= TerrainMask::width - frameThickness ||
                                 y >= TerrainMask::height - frameThickness;
            if (inFrame && !terrain.solid(x, y)) {
                problems.push_back("the frame has a hole at (" + std::to_string(x) + ", " +
                                   std::to_string(y) + ")");
                return;
            }
        }
    }
}

void checkList(const std::vector<LevelItem>& items, std::vector<std::string>& problems) {
    if (static_cast<int>(items.size()) > maxItems)
        problems.push_back(std::to_string(items.size()) + " items, more than " + std::to_string(maxItems));
    int spawns = 0;
    bool otherSeen = false;
    std::set<int> kinds;
    for (const LevelItem& item : items) {
        kinds.insert(item.kind);
        if (item.kind == 0) {
            ++spawns;
            if (otherSeen) problems.push_back(at(item) + " is listed after other items");
        } else {
            otherSeen = true;
        }
        if (item.kind < 0 || item.kind >= itemKindCount) problems.push_back(at(item) + " has no known kind");
    }
    if (spawns < minSpawnPoints)
        problems.push_back(std::to_string(spawns) + " spawn points, fewer than " +
                           std::to_string(minSpawnPoints));
    // Starts at 2 because spawn points have their own minimum above and teleporters may be absent.
    for (int kind = 2; kind < itemKindCount; ++kind)
        if (!kinds.count(kind)) problems.push_back(std::string("no ") + itemKindNames[kind]);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != 1) continue;
        const int other = items[i].extra;
        // The range is tested before items[other] is read. The link must hold both ways: if item 5
        // has extra 7, item 7 must be a teleporter with extra 5.
        if (other < 0 || other >= static_cast<int>(items.size()) || static_cast<std::size_t>(other) == i ||
            items[other].kind != 1 || items[other].extra != static_cast<int>(i))
            problems.push_back(at(items[i]) + " is not paired with a teleporter that leads back to it");
    }
}

// The ceiling above a spawn point, searched upward in its column as the game does for the beam.
int ceilingRow(const TerrainMask& terrain, const ItemDrop& drop) {
    int row = drop.mapY - 1;
    while (row >= 0 && !mapSolid(terrain, drop.mapX, row)) --row;
    return row;
}

Spot spotOf(const ItemDrop& drop) { return {drop.mapX / mapScale, drop.mapY / mapScale}; }

std::vector<unsigned char> standingPlaces(const Explorer& explorer) {
    std::vector<unsigned char> standing(static_cast<std::size_t>(TerrainMask::width) * TerrainMask::height,
                                        0);
    for (int y = 0; y < TerrainMask::height; ++y)
        for (int x = 0; x < TerrainMask::width; ++x)
            standing[static_cast<std::size_t>(y) * TerrainMask::width + x] = explorer.standing(x, y) ? 1 : 0;
    return standing;
}

LevelReach checkReach(const TerrainMask& terrain, const std::vector<LevelItem>& items,
                      const std::vector<ItemDrop>& drops, std::vector<std::string>& problems) {
    Explorer explorer(terrain);
    std::vector<unsigned char> fromFirst;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != 0) continue;
        const Spot spot = spotOf(drops[i]);
        if (!explorer.fits(spot.x, spot.y)) {
            problems.push_back(at(items[i]) + " leaves no room for a fighter");
            continue;
        }
        const std::vector<unsigned char> reached = explorer.standingReached(spot);
        // Empty means that no search has been kept yet, since a search returns a full-size array
        // even when it reaches nothing.
        if (fromFirst.empty()) {
            fromFirst = reached;
            continue;
        }
        // Getting to the first spawn point is enough: from there every move of its own search is
        // open too, so ledges and items are tested against fromFirst only. This relies on spawn
        // points being listed first.
        const Spot first = spotOf(drops[0]);
        if (!reached[static_cast<std::size_t>(first.y) * TerrainMask::width + first.x])
            problems.push_back("from " + at(items[i]) + " the first spawn point cannot be reached");
    }
    if (fromFirst.empty()) return {};
    // Every ledge: report each unreachable run of standing places once.
    for (int y = 0; y < TerrainMask::height; ++y) {
        for (int x = 0; x < TerrainMask::width; ++x) {
            if (!explorer.standing(x, y) || fromFirst[static_cast<std::size_t>(y) * TerrainMask::width + x])
                continue;
            int end = x;
            while (end + 1 < TerrainMask::width && explorer.standing(end + 1, y) &&
                   !fromFirst[static_cast<std::size_t>(y) * TerrainMask::width + end + 1])
                ++end;
            problems.push_back("the ledge at x " + std::to_string(x) + ".." + std::to_string(end) + ", y " +
                               std::to_string(y) + " cannot be reached");
            x = end;
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // An item counts as reached when the fighter can stand within 6 columns and 13 rows of its
        // resting place.
        const Spot spot = spotOf(drops[i]);
        bool reachable = false;
        for (int y = spot.y - FighterReach::pickUpY; y <= spot.y + FighterReach::pickUpY && !reachable; ++y)
            for (int x = spot.x - FighterReach::pickUpX; x <= spot.x + FighterReach::pickUpX && !reachable;
                 ++x)
                reachable = x >= 0 && y >= 0 && x < TerrainMask::width && y < TerrainMask::height &&
                            fromFirst[static_cast<std::size_t>(y) * TerrainMask::width + x];
        if (!reachable) problems.push_back(at(items[i]) + " cannot be reached");
    }
    return {standingPlaces(explorer), fromFirst};
}

}  // namespace

TerrainMask::TerrainMask(const unsigned char* bgr)
    : solid_(static_cast<std::size_t>(width) * height),
      sums_(static_cast<std::size_t>(width + 1) * (height + 1), 0) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = bgr + (static_cast<std::size_t>(y) * width + x) * 3;
            // A sum of 100 is still air, 101 is ground. The bytes are added as int, so bright
            // pixels do not wrap.
            solid_[static_cast<std::size_t>(y) * width + x] = p[0] + p[1] + p[2] > 100 ? 1 : 0;
        }
    }
    // Entry (x + 1, y + 1) counts the ground in columns 0 to x and rows 0 to y: the pixel itself
    // plus the totals above and to the left, less the part counted in both. The extra first row
    // and column stay zero and spare the edges a special case.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            sums_[(y + 1) * (width + 1) + x + 1] =
                solid_[static_cast<std::size_t>(y) * width + x] + sums_[y * (width + 1) + x + 1] +
                sums_[(y + 1) * (width + 1) + x] - sums_[y * (width + 1) + x];
}

int TerrainMask::groundIn(int x0, int y0, int x1, int y1) const {
    const int outside = (x1 - x0 + 1) * (y1 - y0 + 1);
    const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
    const int cx1 = std::min(x1, width - 1), cy1 = std::min(y1, height - 1);
    if (cx0 > cx1 || cy0 > cy1) return outside;
    const int inside = (cx1 - cx0 + 1) * (cy1 - cy0 + 1);
    const int ground = sums_[(cy1 + 1) * (width + 1) + cx1 + 1] - sums_[cy0 * (width + 1) + cx1 + 1] -
                       sums_[(cy1 + 1) * (width + 1) + cx0] + sums_[cy0 * (width + 1) + cx0];
    // For columns -2 to 6 and 14 rows within the picture, outside is 126 and inside 98, so 28 is
    // added to the ground found.
    return ground + (outside - inside);
}

// Lowers the item one map row at a time until ground lies in row mapY: from y = 100 with ground at
// picture row 120, mapY goes from 300 to 360. An item at x <= 0 or x >= 505 comes back unmoved
// with resting false, which levelProblems reports.
ItemDrop dropItem(const TerrainMask& terrain, const LevelItem& item) {
    ItemDrop drop{item.x * mapScale, item.y * mapScale, false};
    // The game's guard: at the side margins an item counts as standing already.
    if (drop.mapX <= 2 || drop.mapX + itemMapWidth + 1 >= TerrainMask::width * mapScale) return drop;
    auto groundBelow = [&](int row) {
        // The leftmost of the 20 columns is left out, so ground under that one alone does not hold
        // the item.
        for (int column = drop.mapX + 1; column < drop.mapX + itemMapWidth; ++column)
            if (mapSolid(terrain, column, row)) return true;
        return false;
    };
    while (drop.mapY < TerrainMask::height * mapScale && !groundBelow(drop.mapY)) ++drop.mapY;
    drop.resting = drop.mapY < TerrainMask::height * mapScale;
    return drop;
}

std::vector<std::string> levelProblems(const TerrainMask& terrain, const std::vector<LevelItem>& items) {
    std::vector<std::string> problems;
    checkFrame(terrain, problems);
    checkList(items, problems);
    std::vector<ItemDrop> drops;
    for (const LevelItem& item : items) {
        const ItemDrop drop = dropItem(terrain, item);
        // Added before a check can skip the item, so that drops keeps the same indexes as items.
        drops.push_back(drop);
        const int startAir = terrain.groundIn(item.x, item.y - 1, item.x + 6, item.y - 1);
        if (startAir > 0 || !drop.resting) {
            problems.push_back(at(item) + " does not start in the open and fall onto ground");
            continue;
        }
        if (drop.mapY >= (TerrainMask::height - frameThickness) * mapScale)
            problems.push_back(at(item) + " falls onto the frame");
        // The item takes up the 40 rows above its ground row. One solid pixel there is enough, and
        // the item is reported once.
        for (int row = drop.mapY - itemMapHeight; row < drop.mapY; ++row) {
            bool buried = false;
            for (int column = drop.mapX; column < drop.mapX + itemMapWidth; ++column)
                buried |= mapSolid(terrain, column, row);
            if (buried) {
                problems.push_back(at(item) + " lies partly inside the ground");
                break;
            }
        }
        if (item.kind == 0) {
            const int ceiling = ceilingRow(terrain, drop);
            // The limit is 480 map rows: for an item resting at 900, a ceiling at row 420 passes
            // and one at 419 does not.
            if (ceiling < 0 || (drop.mapY - ceiling) > maxBeamLength * mapScale)
                problems.push_back(at(item) + " is not under a ceiling");
        }
    }
    // The search takes the first item for a spawn point and needs drops that rest, which the
    // checks above have to establish first.
    if (!problems.empty()) return problems;
    checkReach(terrain, items, drops, problems);
    return problems;
}

LevelReach reachOfLevel(const TerrainMask& terrain, const std::vector<LevelItem>& items) {
    std::vector<ItemDrop> drops;
    for (const LevelItem& item : items) drops.push_back(dropItem(terrain, item));
    std::vector<std::string> ignored;
    return checkReach(terrain, items, drops, ignored);
}
