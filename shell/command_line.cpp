#include "shell/command_line.h"

#include <string_view>

const char* const gameUsage =
    "usage: kelvo [options]\n"
    "  --help       this text\n"
    "  --version    the game's version and the content folder it uses\n";

std::string versionReport(const std::filesystem::path& contentFolder) {
    std::error_code error;
    const char* missing = std::filesystem::is_directory(contentFolder, error) ? "" : " (not found)";
    return std::string("kelvo ") + gameVersion + "\ncontent: " + contentFolder.string() + missing + "\n";
}

std::optional<GameOptions> parseGameOptions(int argc, char** argv, std::string& error) {
    GameOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help") {
            options.showHelp = true;
        } else if (argument == "--version") {
            options.showVersion = true;
        } else {
            error = "unknown option " + std::string(argument);
            return std::nullopt;
        }
    }
    return options;
}
