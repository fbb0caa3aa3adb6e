#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "shell/game_identity.h"
#include "shell/match_limits.h"

// What the game's command line asks for. No arguments: the game as it always starts.
struct GameOptions {
    bool showHelp = false;
    bool showVersion = false;
    bool windowed = false;     // start in a window instead of full screen
    std::string replayFile;    // set: watch this replay instead of the menus
    bool useDefaults = false;  // --defaults: the settings file is neither read nor written

    // A network match: host one (the menus choose it, a lobby gathers the humans) or join one.
    bool host = false;
    int port = defaultNetworkPort;
    int humanLimit = maxHumans;
    std::string bind;         // the address the host listens on; empty: every address
    std::string joinAddress;  // HOST or HOST:PORT; empty: not joining
};

// The options of a command line, or nothing when it is not a valid one (the reason goes into error).
std::optional<GameOptions> parseGameOptions(int argc, char** argv, std::string& error);

extern const char* const gameUsage;

// What --version prints: the version and the content folder in use.
std::string versionReport(const std::filesystem::path& contentFolder);
