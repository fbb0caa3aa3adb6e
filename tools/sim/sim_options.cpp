#include "tools/sim/sim_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "shell/player_name.h"
#include "shell/shown_word.h"

const char* const simUsage =
    "usage: kelvo-sim [--help] [--level N] [--bots K] [--humans H] [--skill S] [--frames F]\n"
    "                 [--until-over] [--seed S] [--speed-factor X] [--no-blood] [--no-worms] [--paced]\n"
    "                 [--shots DIR --shot-every N] [--record FILE]\n"
    "       kelvo-sim --replay FILE [--shots DIR --shot-every N]\n"
    "Runs one match of the game's content (see kelvo --version), without a window or sound, and prints it as\n"
    "JSON.\n"
    "  --help            this text\n"
    "  --level N         entry of the level list (0)\n"
    "  --bots K          0 to 20 bots, taking the skins in turn (8)\n"
    "  --humans H        0, 1 or 2 humans, steered by the bots' rules (1)\n"
    "  --skill S         0 to 3 (2)\n"
    "  --frames F        frames to run at most (1000; no limit with --until-over alone)\n"
    "  --until-over      run until a fighter reaches the frag limit\n"
    "  --paced           frames wait for their time slot as in the game, instead of running flat out\n"
    "  --seed S          start of the random sequence (1)\n"
    "  --speed-factor X  speedFactor of every frame, above 0 and at most 10 (1.0)\n"
    "  --no-blood        no blood droplets\n"
    "  --no-worms        explosions leave the terrain alone\n"
    "  --shots DIR       write the presented frame as PNG into DIR every N frames, and the final table\n"
    "  --shot-every N    (100)\n"
    "  --record FILE     record the match as a replay\n"
    "  --replay FILE     play a replay as fast as it goes and say whether it comes out as recorded\n"
    "A network match, one human per process on this machine or others:\n"
    "  --host PORT       host it on PORT; --humans H (1 to 8) counts the host's human, and the match starts\n"
    "                    once H - 1 have joined; the host's options choose the match\n"
    "  --bind ADDRESS    the address the host listens on (every address)\n"
    "  --join HOST:PORT  join the match hosted there\n"
    "  --skin N          this process's human's skin (7)\n"
    "  --name NAME       its player's name, 1 to 15 letters, digits and spaces (the skin's)\n"
    "       kelvo-sim --find [--port PORT]\n"
    "Lists the games hosted on the local network at PORT (27960) as JSON, within 2 seconds.\n";

namespace {

bool parseInt(const char* text, long low, long high, int& out) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// Fighters move a pixel at a time, so a frame costs as much as its speed factor: a huge one never ends.
constexpr float largestChosenSpeedFactor = 10.0f;

bool parseSpeedFactor(const char* text, float& out) {
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value) || value <= 0.0f || value > largestChosenSpeedFactor)
        return false;
    out = value;
    return true;
}

bool takesValue(const std::string& name) {
    for (const char* known : {"--level", "--bots", "--humans", "--skill", "--frames", "--seed",
                              "--speed-factor", "--shots", "--shot-every", "--record", "--replay", "--host",
                              "--join", "--bind", "--skin", "--port", "--name", "--test-protocol", "--test-nudge-at"}) {
        if (name == known) return true;
    }
    return false;
}

}  // namespace

std::optional<SimOptions> parseSimOptions(int argc, char** argv, std::string& error) {
    SimOptions options;
    bool framesGiven = false;
    bool shotEveryGiven = false;
    bool portGiven = false;
    std::string matchOption;  // the last option that shapes the match, which a replay brings itself
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--help") {
            options.showHelp = true;
            continue;
        }
        if (name == "--paced") {
            options.paced = true;
            continue;
        }
        if (name != "--shots" && name != "--shot-every" && name != "--replay") matchOption = name;
        if (name == "--until-over") {
            options.untilOver = true;
            continue;
        }
        if (name == "--no-blood") {
            options.match.blood = false;
            continue;
        }
        if (name == "--find") {
            options.find = true;
            continue;
        }
        if (name == "--no-worms") {
            options.match.worms = false;
            continue;
        }
        if (!takesValue(name)) {
            error = "unknown argument " + shownWord(name);
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return std::nullopt;
        }
        const char* value = argv[++i];
        int seed = 0;
        bool valid = true;
        if (name == "--level") {
            valid = parseInt(value, 0, 1000000, options.match.level);
        } else if (name == "--bots") {
            valid = parseInt(value, 0, botSlotCount, options.match.bots);
        } else if (name == "--humans") {
            valid = parseInt(value, 0, maxHumans, options.match.humans);
        } else if (name == "--skill") {
            valid = parseInt(value, 0, 3, options.match.skill);
        } else if (name == "--frames") {
            valid = parseInt(value, 0, 2000000000, options.frames);
            framesGiven = true;
        } else if (name == "--seed") {
            valid = parseInt(value, 0, 2147483647, seed);
            options.seed = static_cast<unsigned>(seed);
        } else if (name == "--speed-factor") {
            valid = parseSpeedFactor(value, options.match.speedFactor);
        } else if (name == "--shots") {
            options.shotsFolder = value;
            valid = !options.shotsFolder.empty();
        } else if (name == "--shot-every") {
            valid = parseInt(value, 1, 2000000000, options.shotEvery);
            shotEveryGiven = true;
        } else if (name == "--host") {
            valid = parseInt(value, 1, 65535, options.hostPort);
        } else if (name == "--join") {
            options.joinAddress = value;
            valid = !options.joinAddress.empty();
        } else if (name == "--bind") {
            options.bind = value;
            valid = !options.bind.empty();
        } else if (name == "--port") {
            valid = parseInt(value, 1, 65535, options.findPort);
            portGiven = true;
        } else if (name == "--name") {
            options.name = lowerCase(value);
            valid = isPlayerName(options.name);
        } else if (name == "--skin") {
            valid = parseInt(value, 0, 255, options.skin);
        } else if (name == "--test-protocol") {
            valid = parseInt(value, 0, 65535, options.testProtocol);
        } else if (name == "--test-nudge-at") {
            valid = parseInt(value, 0, 2000000000, options.testNudgeFrame);
        } else if (name == "--record") {
            options.recordFile = value;
            valid = !options.recordFile.empty();
        } else if (name == "--replay") {
            options.replayFile = value;
            valid = !options.replayFile.empty();
        }
        if (!valid) {
            error = "bad value for " + name + ": " + shownWord(value);
            return std::nullopt;
        }
    }
    if (portGiven && !options.find) {
        error = "--port needs --find";
        return std::nullopt;
    }
    if (options.find && options.network()) {
        error = "--find does not go with --host or --join";
        return std::nullopt;
    }
    if (options.hostPort > 0 && !options.joinAddress.empty()) {
        error = "--host and --join exclude each other";
        return std::nullopt;
    }
    const int humansLow = options.hostPort > 0 ? 1 : 0;
    const int humansHigh = options.hostPort > 0 ? maxHumans : 2;
    if (options.match.humans < humansLow || options.match.humans > humansHigh) {
        error = "bad value for --humans: " + std::to_string(options.match.humans);
        return std::nullopt;
    }
    if (!options.bind.empty() && options.hostPort == 0) {
        error = "--bind needs --host";
        return std::nullopt;
    }
    if (options.network() && !options.replayFile.empty()) {
        error = "--replay does not go with a network match";
        return std::nullopt;
    }
    if (!options.replayFile.empty() && !matchOption.empty()) {
        error = "--replay brings its own match: " + matchOption + " does not go with it";
        return std::nullopt;
    }
    if (shotEveryGiven && options.shotsFolder.empty()) {
        error = "--shot-every needs --shots";
        return std::nullopt;
    }
    // --until-over alone runs without a frame limit; with --frames the limit still holds.
    if (options.untilOver && !framesGiven) options.frames = -1;
    return options;
}
