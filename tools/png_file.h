#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels of 3 bytes each (blue, green, red, rows top to bottom) as an RGB PNG file.
// Returns false when the file cannot be written.
bool writePng(const std::string& path, const std::uint8_t* bgr, int width, int height);
