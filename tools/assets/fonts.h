#pragma once

#include <filesystem>

// The menu glyphs: 640 x 400, cells of 20 x 50, row 0 normal and row 1 highlighted, 'a' + k in column k.
void writeMenuFont(const std::filesystem::path& file);

// The in-match glyphs: 320 x 200; digits 15 wide and a minus at x 150 in rows 0..20, letters 10 wide in
// rows 21..41.
void writeGameFont(const std::filesystem::path& file);
