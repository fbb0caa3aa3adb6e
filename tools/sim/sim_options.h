#pragma once

#include <optional>
#include <string>

#include "tools/sim/headless_match.h"

struct SimOptions {
    HeadlessSettings match;
    int frames = 1000;
    bool untilOver = false;
    unsigned seed = 1;
    std::string shotsFolder;  // empty: no pictures
    int shotEvery = 100;
    bool showHelp = false;
    std::string recordFile;  // set: the match is recorded there
    std::string replayFile;  // set: the match is this replay's, checked against it
};

// The options of a command line, or nothing when it is not a valid one (the reason goes into error).
std::optional<SimOptions> parseSimOptions(int argc, char** argv, std::string& error);

extern const char* const simUsage;
