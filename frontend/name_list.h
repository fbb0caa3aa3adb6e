#pragma once

#include <array>
#include <memory>
#include <string>

#include "frontend/menu_sprite.h"

struct NameEntry {
    static constexpr int nameCapacity = 20;  // 19 characters and the terminator
    static constexpr int fileCapacity = 52;  // 51 characters and the terminator

    std::array<char, nameCapacity> name{};
    std::unique_ptr<MenuSprite> preview;
    std::array<char, fileCapacity> file{};
};

// A list of skins or levels: a count, then name, preview picture and file per entry.
class NameList {
public:
    // Throws DynamicError naming the file when it is missing or malformed.
    NameList(const std::string& path, int cellWidth, int cellHeight);

    int count = 0;
    std::unique_ptr<NameEntry[]> entries;
};
