/*
 * Turns the program's arguments into a GameOptions value and builds the texts that answer --help
 * and --version. Parsing only records what was asked and leaves acting on it to the caller. The
 * first argument it cannot use ends the parse with nullopt and the reason in error.
 */
#include "shell/command_line.h"

#include <string_view>

#include "shell/shown_word.h"

const char* const gameUsage =
    "usage: kelvo [options]\n"
    "  --defaults      start with the default settings and keys; neither read nor write the settings file\n"
    "  --help          this text\n"
    "  --version       the game's version and the content folder it uses\n"
    "  --windowed      start in a window instead of full screen\n"
    "  --replay FILE   watch a recorded match: Escape leaves, P pauses, Left/Right halve/double the speed\n";

std::string versionReport(const std::filesystem::path& contentFolder) {
    std::error_code error;
    // With an error_code a folder that cannot be examined gives false instead of throwing, so it
    // too is reported as not found.
    const char* missing = std::filesystem::is_directory(contentFolder, error) ? "" : " (not found)";
    return std::string("kelvo ") + gameVersion + "\ncontent: " + contentFolder.string() + missing + "\n";
}

std::optional<GameOptions> parseGameOptions(int argc, char** argv, std::string& error) {
    GameOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            options.showHelp = true;
        } else if (argument == "--defaults") {
            options.useDefaults = true;
        } else if (argument == "--version") {
            options.showVersion = true;
        } else if (argument == "--windowed") {
            options.windowed = true;
        } else if (argument == "--replay") {
            // Whatever follows is taken as the file, so "--replay --help" names a file called
            // --help.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = "--replay needs a file";
                return std::nullopt;
            }
            // Stepping i here keeps the loop from reading the file name as an option.
            options.replayFile = argv[++i];
        } else {
            error = "unknown option " + shownWord(argument);
            return std::nullopt;
        }
    }
    return options;
}
