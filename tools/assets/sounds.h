#pragma once

#include <filesystem>
#include <ostream>

// Writes every sample and both music loops under base.
void writeSounds(const std::filesystem::path& base);

// Lists each sound file under base with its length and peak level.
void printSoundReport(const std::filesystem::path& base, std::ostream& out);
