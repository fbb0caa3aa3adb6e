/*
 * Turns the words of argv into a GameOptions value, or into a reason text and no value.
 * parseGameOptions walks the words from left to right and stops at the first one it cannot use,
 * sending numbers through parseNumber. Only when the whole line is read does conflict judge the
 * combination, so the order of the options does not matter. An option given twice keeps its last
 * value.
 */
#include "app/command_line.h"

#include <charconv>
#include <string_view>

#include "shell/shown_word.h"

namespace {

// Accepts a number only when the whole text is one within low..high, both ends included. On
// failure out keeps the value it had, so a default stays in place.
bool parseNumber(std::string_view text, int low, int high, int& out) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character that is not a digit: "80x" yields 80 with
    // end at the x, so end must also be checked. A number too big for int comes back as an error,
    // and a negative one parses but falls below low.
    if (error != std::errc{} || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

// The combinations that make no sense, or nothing when the options fit together.
std::optional<std::string> conflict(const GameOptions& options, bool portGiven, bool humansGiven) {
    if (options.host && !options.joinAddress.empty()) return "--host and --join exclude each other";
    // The menus can host without --host, so the host's options stand alone; a joiner's host has its own.
    if (!options.joinAddress.empty() && (portGiven || humansGiven || !options.bind.empty())) {
        return "--port, --humans-max and --bind do not go with --join";
    }
    return std::nullopt;
}

}  // namespace

const char* const gameUsage =
    "usage: kelvo [options]\n"
    "  --defaults          start with the default settings and keys; neither read nor write the settings file\n"
    "  --help              this text\n"
    "  --version           the game's version and the content folder it uses\n"
    "  --windowed          start in a window instead of full screen\n"
    "  --replay FILE       watch a recorded match: Escape leaves, P pauses, Left/Right halve/double the speed\n"
    "  --host              host a network match: choose it in the menus, start it from the lobby\n"
    "  --port PORT         the port a hosted match listens on and games are looked for at (27960); only\n"
    "                      this UDP port is opened\n"
    "  --humans-max N      humans the host admits, its own included: 2 to 8 (8)\n"
    "  --bind ADDRESS      the address the host listens on (every address)\n"
    "  --join HOST[:PORT]  join the network match hosted there\n";

std::string versionReport(const std::filesystem::path& contentFolder) {
    std::error_code error;
    // The overload with an error code does not throw, so a folder that cannot be examined is
    // reported as not found too.
    const char* missing = std::filesystem::is_directory(contentFolder, error) ? "" : " (not found)";
    return std::string("kelvo ") + gameVersion + "\ncontent: " + contentFolder.string() + missing + "\n";
}

std::optional<GameOptions> parseGameOptions(int argc, char** argv, std::string& error) {
    GameOptions options;
    // These record that the option was given, which the stored value cannot tell: a number equal
    // to the default still has to clash with --join.
    bool portGiven = false;
    bool humansGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool takesValue =
            argument == "--port" || argument == "--humans-max" || argument == "--bind" || argument == "--join";
        // Checked once here so that the branches below can take argv[++i] without looking. An
        // empty value is refused because an empty bind or joinAddress stands for an option that
        // was not given.
        if (takesValue && (i + 1 >= argc || argv[i + 1][0] == '\0')) {
            error = std::string(argument) + " needs a value";
            return std::nullopt;
        }
        if (argument == "--host") {
            options.host = true;
        } else if (argument == "--port") {
            portGiven = true;
            // The ++i steps onto the value, so the message below names that value and the loop's
            // own ++i goes on to the next option.
            if (!parseNumber(argv[++i], 1, 65535, options.port)) {
                error = "--port needs a number from 1 to 65535, not " + std::string(argv[i]);
                return std::nullopt;
            }
        } else if (argument == "--humans-max") {
            humansGiven = true;
            if (!parseNumber(argv[++i], 2, maxHumans, options.humanLimit)) {
                // The 8 is written out here and in gameUsage, while the check uses maxHumans; they
                // have to change together.
                error = "--humans-max needs a number from 2 to 8, not " + std::string(argv[i]);
                return std::nullopt;
            }
        } else if (argument == "--bind") {
            options.bind = argv[++i];
        } else if (argument == "--join") {
            options.joinAddress = argv[++i];
        } else if (argument == "--help") {
            options.showHelp = true;
        } else if (argument == "--defaults") {
            options.useDefaults = true;
        } else if (argument == "--version") {
            options.showVersion = true;
        } else if (argument == "--windowed") {
            options.windowed = true;
        } else if (argument == "--replay") {
            // Not part of takesValue, so that the message can ask for a file. An empty name would
            // read as no replay at all.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = "--replay needs a file";
                return std::nullopt;
            }
            options.replayFile = argv[++i];
        } else {
            error = "unknown option " + shownWord(argument);
            return std::nullopt;
        }
    }
    // This runs for every line that parsed, so --help together with both --host and --join still
    // ends in the error.
    if (const auto why = conflict(options, portGiven, humansGiven)) {
        error = *why;
        return std::nullopt;
    }
    return options;
}
