#include "shell/command_line.h"

#include <string_view>

#include "shell/shown_word.h"

const char* const gameUsage =
    "usage: kelvo [options]\n"
    "  --help       this text\n"
    "  --version    the game's version\n";

std::optional<GameOptions> parseGameOptions(int argc, char** argv, std::string& error) {
    GameOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            options.showHelp = true;
        } else if (argument == "--version") {
            options.showVersion = true;
        } else {
            error = "unknown option " + shownWord(argument);
            return std::nullopt;
        }
    }
    return options;
}
