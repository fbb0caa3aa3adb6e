#pragma once

#include <array>
#include <string>

#include "world/item_set.h"

struct ItemRecord {
    int kind = 0;
    int x = 0;  // pixels of the 512 x 384 level picture
    int y = 0;
    int extra = 0;
};

// A level description file read and checked as a whole: the level picture and the item records,
// spawn points first.
// Records past the item set's capacity are read and checked but not kept, as the set would ignore them.
class LevelDescription {
public:
    static constexpr int wordCapacity = 199;

    // Throws DynamicError naming the file and what is wrong with it.
    explicit LevelDescription(const std::string& path);

    std::string picturePath;
    std::array<ItemRecord, ItemSet::capacity> records{};
    int recordCount = 0;  // records kept
    int itemCount = 0;    // records the file lists
};
