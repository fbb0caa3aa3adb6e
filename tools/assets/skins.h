#pragma once

#include <filesystem>

#include "tools/assets/fighter_art.h"

// The look of skin i of the roster.
const FighterLook& fighterLook(int skin);

// Every skin's sheet, preview and skin file, and the skin list.
void writeSkins(const std::filesystem::path& base);
