#pragma once

#include <filesystem>
#include <string>

struct VideoCodecs;

// The file the video module is built to, beside the programs in a build folder.
inline constexpr const char* videoModuleName = "kelvo-video.so";

// The video module's table, opened at the first call and kept for the rest of the run. Null with a reason a
// player can act on when the module is not there, FFmpeg's libraries cannot be loaded, or the module is of
// another build; a later call tries again.
const VideoCodecs* videoCodecs(std::string& error);

// The table of the module that a program in programFolder uses: the installed one (in the library folder
// beside bin/), else the one beside the program (a build folder). Opened each time, for videoCodecs and for
// the tests of a broken install.
const VideoCodecs* openVideoCodecs(const std::filesystem::path& programFolder, std::string& error);
