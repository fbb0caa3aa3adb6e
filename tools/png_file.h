#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels of 3 bytes each (blue, green, red, rows top to bottom) as an RGB PNG file.
// Returns false when the file cannot be written.
bool writePng(const std::string& path, const std::uint8_t* bgr, int width, int height);

// The same with a fourth byte of opacity per pixel (blue, green, red, alpha).
bool writePngWithAlpha(const std::string& path, const std::uint8_t* bgra, int width, int height);
