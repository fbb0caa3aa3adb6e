#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The level sources shipped with the game, in list order.
std::vector<std::filesystem::path> levelSourceFiles();

// Where the level sources are kept: assets/levels of the source tree.
std::filesystem::path levelSourceFolder();

// Renders and checks every level source, then writes each picture, preview and description file and the
// level list. A level that breaks a rule stops the run with a DynamicError naming its source and the rule.
void writeLevels(const std::filesystem::path& base);

// Problems with the smoothed map of a 512 x 384 level picture in the game's layout: any map pixel whose
// side of the ground threshold differs from that of its picture pixel.
std::vector<std::string> smoothingProblems(const unsigned char* bgr);
