#pragma once

#include <filesystem>
#include <string>
#include <vector>

// One thing wrong with a level: the file it lies in, where in it, and what.
struct LevelFault {
    std::string file;
    std::string where;  // an item record and its position, a place in the picture, or empty
    std::string what;
    int mapX = -1;  // where to mark it on the map, in level pixels; -1 for nowhere
    int mapY = -1;

    std::string line() const;
};

struct LevelCheck {
    std::vector<LevelFault> faults;
    std::vector<std::string> notes;  // what each spawn point reaches
    int states = 0;                  // fighter states the reach search went through
};

// Checks a level folder (level.txt, its picture, preview.bmp) through the game's own loaders, and proves
// with the game's own movement which items, spawn points and teleporters fighters reach from each spawn
// point. Needs the game's content for the fighter and the item sheet. With mapPath, also writes a PNG
// picture of the level with the reached places tinted and the faults marked.
LevelCheck checkLevelFolder(const std::filesystem::path& folder, const std::string& mapPath = "");
