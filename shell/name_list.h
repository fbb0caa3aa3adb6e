#pragma once

#include <array>
#include <memory>
#include <string>

#include "shell/menu_sprite.h"

struct NameEntry {
    static constexpr int nameCapacity = 20;  // 19 characters and the terminator
    static constexpr int fileCapacity = 52;  // a list file's paths: 51 characters and the terminator

    std::array<char, nameCapacity> name{};
    std::unique_ptr<MenuSprite> preview;
    std::string file;  // a player's own entry names its file by a full path, which may be longer
};

// A list of skins or levels: a count, then name, preview picture and file per entry.
class NameList {
public:
    // How many entries players' own folders may fill the list up to.
    static constexpr int capacity = 64;

    // Throws DynamicError naming the file when it is missing or malformed.
    NameList(const std::string& path, int cellWidth, int cellHeight);

    // One more entry after the others; name is at most 19 characters. Throws DynamicError when the
    // preview picture cannot be loaded, leaving the list as it was.
    void append(const std::string& name, const std::string& previewPath, const std::string& file);

    int count = 0;
    std::unique_ptr<NameEntry[]> entries;

private:
    int cellWidth;
    int cellHeight;
};
