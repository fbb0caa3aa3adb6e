/*
 * Reads the command line, answers --help and --version before any start-up, and otherwise copies
 * the options into the global game state for runReplay or runGame, whose result becomes the exit
 * status.
 */
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/startup.h"
#include "shell/content_folder.h"
#include "shell/game_state.h"

int main(int argc, char** argv) {
    std::string error;
    const std::optional<GameOptions> options = parseGameOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "kelvo: %s\n%s", error.c_str(), gameUsage);
        return 2;
    }
    if (options->showHelp) {
        std::fputs(gameUsage, stdout);
        return 0;
    }
    game.contentRoot = findContentRoot(executablePath());
    if (options->showVersion) {
        std::fputs(versionReport(contentFolderShown()).c_str(), stdout);
        return 0;
    }
    if (options->useDefaults) game.settingsFile.enabled = false;
    // Must be set before startUp, which opens the display and lets this choice win over the saved
    // one.
    if (options->windowed) game.windowed = 1;
    if (!options->replayFile.empty()) return runReplay(options->replayFile);
    game.network.host = options->host;
    game.network.port = options->port;
    game.network.humanLimit = options->humanLimit;
    game.network.bind = options->bind;
    game.network.join = options->joinAddress;
    return runGame();
}
