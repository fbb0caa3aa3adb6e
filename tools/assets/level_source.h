#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A level as its author writes it: a grid of 64 x 48 cells of 8 x 8 pixels, a legend of materials and a
// legend of item markers placed in the grid.
struct LevelMaterial {
    char symbol;
    bool solid;
    std::string style;  // how it is painted: rock, brick, metal ... for ground; open or wall for air
    int red;
    int green;
    int blue;
};

struct LevelMarker {
    char symbol;
    int kind;              // item kind 0..16
    int jitter = 0;        // spawn points: the sideways wander of the beam
    char destination = 0;  // teleporters: the marker of the other end
};

struct LevelSource {
    static constexpr int columns = 64;
    static constexpr int rows = 48;
    static constexpr int cellSize = 8;

    std::filesystem::path file;
    std::string name;
    std::string theme;
    std::vector<LevelMaterial> materials;
    std::vector<LevelMarker> markers;
    std::vector<std::string> grid;

    const LevelMaterial& materialAt(int column, int row) const;
    const LevelMarker* markerAt(int column, int row) const;
};

// One line of a level description file.
struct LevelItem {
    std::string label;
    int kind;
    int x;  // pixels of the 512 x 384 picture
    int y;
    int extra;
};

constexpr int itemKindCount = 17;
// The labels written for each item kind, which are also the names used in level sources.
extern const char* const itemKindNames[itemKindCount];

// Throws DynamicError naming the file when it cannot be read or breaks the format.
LevelSource readLevelSource(const std::filesystem::path& file);

// The items of the grid in description order: spawn points first, then the others, each group in reading
// order; teleporters point at the index of their other end.
std::vector<LevelItem> placeItems(const LevelSource& level);
