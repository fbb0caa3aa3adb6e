#pragma once

#include <string>
#include <vector>

#include "tools/assets/level_source.h"

// Which pixels of a 512 x 384 level picture are ground (channel sum above 100). Outside counts as ground.
class TerrainMask {
public:
    static constexpr int width = 512;
    static constexpr int height = 384;

    // bgr: the picture in the game's layout, rows top to bottom, blue first.
    explicit TerrainMask(const unsigned char* bgr);

    bool solid(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return true;
        return solid_[static_cast<std::size_t>(y) * width + x] != 0;
    }
    // Number of ground pixels in columns x0..x1 and rows y0..y1 (inclusive; clipped cells count as ground).
    int groundIn(int x0, int y0, int x1, int y1) const;

private:
    std::vector<unsigned char> solid_;
    std::vector<int> sums_;  // (width + 1) x (height + 1) running totals
};

// The fighter as the checks see it, in pixels of the 512 x 384 picture: a little larger than in the game
// and a little weaker in the jump, so that what passes here is easy in play.
struct FighterReach {
    static constexpr int width = 9;
    static constexpr int height = 14;
    static constexpr int jumpRise = 21;
    static constexpr int hover = 5;
    // How far a fighter and an item may be apart for the pick-up, between their anchors.
    static constexpr int pickUpX = 6;
    static constexpr int pickUpY = 13;
};

// The rules every shipped level keeps: a closed frame, enough spawn points listed first and each under a
// ceiling, the whole arsenal, linked teleporters, items that land on ground inside the frame, and every
// ledge and item within reach of every spawn point. Each problem is one line of text; none means the level
// is good.
std::vector<std::string> levelProblems(const TerrainMask& terrain, const std::vector<LevelItem>& items);

// Where a fighter can stand (one byte per pixel, 1 = yes) and which of those places a fighter starting at
// the first spawn point reaches; both empty when the items do not allow the search.
struct LevelReach {
    std::vector<unsigned char> standing;
    std::vector<unsigned char> reached;
};
LevelReach reachOfLevel(const TerrainMask& terrain, const std::vector<LevelItem>& items);

constexpr int frameThickness = 8;
constexpr int maxItems = 200;
constexpr int minSpawnPoints = 4;
constexpr int maxBeamLength = 160;

// Where an item comes to rest, as the game drops it (3 x 3 map pixels per picture pixel); the row is that of
// the ground under it, in map pixels. resting is false when it never reaches ground.
struct ItemDrop {
    int mapX;
    int mapY;
    bool resting;
};
ItemDrop dropItem(const TerrainMask& terrain, const LevelItem& item);
