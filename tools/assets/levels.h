#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where the level sources shipped with the game are kept: assets/levels of the source tree.
std::filesystem::path levelSourceFolder();

// The level sources of a folder in list order (by file name).
std::vector<std::filesystem::path> levelSourceFiles(const std::filesystem::path& folder);

// Renders and checks every level source of the folder, then writes each picture, preview and description
// file and the level list. A level that breaks a rule stops the run with a DynamicError naming its source
// and the rule.
void writeLevels(const std::filesystem::path& base, const std::filesystem::path& sources);

// Problems with the smoothed map of a 512 x 384 level picture in the game's layout: any map pixel whose
// side of the ground threshold differs from that of its picture pixel.
std::vector<std::string> smoothingProblems(const unsigned char* bgr);
