#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// The sizes of the desktop icon, in pixels a side.
inline constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The game's icon at one size: blue, green, red and opacity per pixel, rows top to bottom.
std::vector<std::uint8_t> iconPixels(int size);

// Writes hicolor/SIZExSIZE/apps/kelvo.png under folder for every size; throws DynamicError naming a file
// it cannot write.
void writeIcons(const std::filesystem::path& folder);
