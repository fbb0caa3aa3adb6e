#pragma once

#include <filesystem>

// Writes every picture, font, skin, level and list file under base.
void writePictures(const std::filesystem::path& base);

// One PNG that shows every generated picture of base at once.
bool writeContactSheet(const std::filesystem::path& base, const std::filesystem::path& png);
