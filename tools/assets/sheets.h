#pragma once

#include <filesystem>

// Projectiles (rows 0 and 1, flying left and right) and the weapons in hand (rows 2 and 3), 20 x 10 frames.
void writeArsenalSheet(const std::filesystem::path& file);

// Teleporter, ten weapon pick-ups and five ammunition boxes in 20 x 40 cells, five animation frames deep.
void writeItemSheet(const std::filesystem::path& file);

// Five rows of eight-frame explosions in 40 x 40 cells, growing from kind 0 to kind 4.
void writeEffectSheet(const std::filesystem::path& file);
