/*
 * Turns the command line into one SimOptions in two stages. A loop reads the words from left to
 * right and checks each value by itself; then a row of checks refuses options that do not go
 * together, whatever their order on the line. The first failure ends the parse with its reason in
 * error. A few locals carry from the loop to the checks what the options cannot show, such as
 * whether a number was typed or is just the default.
 */
#include "tools/sim/sim_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "net/protocol.h"
#include "shell/join_address.h"
#include "shell/player_name.h"
#include "shell/shown_word.h"

// The defaults in parentheses are written by hand: the initial values in SimOptions and its match
// settings are the ones that count, so a default changed there has to be changed here too. The two
// --test options are accepted but not listed.
const char* const simUsage =
    "usage: kelvo-sim [--help] [--level N] [--bots K] [--humans H] [--skill S] [--frames F]\n"
    "                 [--until-over] [--seed S] [--speed-factor X] [--no-blood] [--no-worms] [--paced]\n"
    "                 [--shots DIR --shot-every N] [--record FILE]\n"
    "       kelvo-sim --replay FILE [--shots DIR --shot-every N]\n"
    "       kelvo-sim --replay FILE --video OUT.webm [--scale N] [--from S] [--to S] [--view K]\n"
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
    "  --video OUT.webm  render the replay to a WebM video (VP9 and Opus) instead\n"
    "  --scale N         each view pixel N x N pixels, 1 to 4 (1)\n"
    "  --from S, --to S  the seconds of play to render (from the start, to the end)\n"
    "  --view K          human K's view alone (the view the match showed)\n"
    "A network match, one human per process on this machine or others:\n"
    "  --host PORT       host it on PORT; --humans H (1 to 8) counts the host's human, and the match starts\n"
    "                    once H - 1 have joined; the host's options choose the match\n"
    "  --spectators N    the host starts once N (0 to 8) spectators watch as well (0)\n"
    "  --bind ADDRESS    the address the host listens on (every address)\n"
    "  --lobby HOST:PORT announce the hosted game at that lobby too\n"
    "  --join HOST:PORT  join the match hosted there\n"
    "  --join-listed HOST:PORT [NAME]\n"
    "                    join the game of that host's name listed at the lobby there (the first with a free\n"
    "                    place), meeting it through both routers\n"
    "  --spectate HOST:PORT  watch the match hosted there and print it as the players do\n"
    "  --skin N          this process's human's skin (7)\n"
    "  --name NAME       its player's name, 1 to 15 letters, digits and spaces (the skin's)\n"
    "  --matches N       the host plays N matches in a row with the joiners that stay, a joiner leaves\n"
    "                    after N (1; a joiner: stays until the host ends); N > 1 prints a JSON array\n"
    "       kelvo-sim --find [--port PORT]\n"
    "Lists the games hosted on the local network at PORT (27960) as JSON, within 2 seconds.\n";

namespace {

// Takes the word only as a whole: "12x" stops at the x and an empty word has no digits, so both
// fail. The bounds are inclusive and must fit an int, which keeps the cast exact. On failure out
// keeps its old value.
bool parseInt(const char* text, long low, long high, int& out) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so a leftover ERANGE would refuse a good
    // number.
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
    // strtof also reads "inf" and "nan". A NaN makes both range comparisons false, so without
    // isfinite it would pass as a valid factor.
    if (end == text || *end != '\0' || !std::isfinite(value) || value <= 0.0f || value > largestChosenSpeedFactor)
        return false;
    out = value;
    return true;
}

// Seconds of play: 0 up to a day.
bool parseSeconds(const char* text, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Both ends count: 0 and 86400 pass, 86400.5 does not. As with the speed factor, isfinite is
    // what stops a NaN.
    if (end == text || *end != '\0' || !std::isfinite(value) || value < 0.0 || value > 86400.0) return false;
    out = value;
    return true;
}

// The parser asks this twice: these options are no match options, so they may stand beside
// --replay, and all but --video itself are remembered as needing --video.
bool isVideoOption(const std::string& name) {
    return name == "--video" || name == "--scale" || name == "--from" || name == "--to" || name == "--view";
}

// Has to agree with the chain of branches in parseSimOptions. A name missing here is refused as
// unknown before its branch is reached; a name listed here without a branch would swallow its
// value and change nothing.
bool takesValue(const std::string& name) {
    for (const char* known : {"--level", "--bots", "--humans", "--skill", "--frames", "--seed",
                              "--speed-factor", "--shots", "--shot-every", "--record", "--replay", "--host",
                              "--join", "--join-listed", "--spectate", "--spectators", "--bind", "--lobby", "--skin",
                              "--port", "--name", "--matches", "--test-protocol", "--test-nudge-at",
                              "--video", "--scale", "--from", "--to", "--view"}) {
        if (name == known) return true;
    }
    return false;
}

}  // namespace

// Starts at argv[1], past the program's name. --help does not end the loop, so a bad word after it
// still fails the parse.
std::optional<SimOptions> parseSimOptions(int argc, char** argv, std::string& error) {
    SimOptions options;
    // The defaults are valid values too, so only these flags tell a typed number from an untouched
    // one: --until-over --frames 1000 keeps its limit, while --until-over alone ends up with -1.
    bool framesGiven = false;
    bool shotEveryGiven = false;
    bool portGiven = false;
    std::string matchOption;  // the last option that shapes the match, which a replay brings itself
    std::string videoOption;  // the last option that shapes a video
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
        // --help and --paced have left the loop body by now, so they go with a replay. Whatever
        // else is not excepted here counts as shaping the match, --seed and --record among them:
        // "--replay a --seed 3" leaves "--seed" here and is refused below.
        if (name != "--shots" && name != "--shot-every" && name != "--replay" && !isVideoOption(name)) {
            matchOption = name;
        }
        if (isVideoOption(name) && name != "--video") videoOption = name;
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
        // The options without a value have all continued above, so a name that gets here must be
        // one that takes a value.
        if (!takesValue(name)) {
            error = "unknown argument " + shownWord(name);
            return std::nullopt;
        }
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return std::nullopt;
        }
        // The next word is the value whatever it looks like, so "-1" reaches the range check
        // instead of being taken for an option. Moving i on keeps the value from being read as a
        // name in the next round.
        const char* value = argv[++i];
        // parseInt fills an int while the option is unsigned, so the seed goes through this one;
        // its range starts at 0, which makes the conversion exact.
        int seed = 0;
        bool valid = true;
        if (name == "--level") {
            valid = parseInt(value, 0, 1000000, options.match.level);
        } else if (name == "--bots") {
            valid = parseInt(value, 0, botSlotCount, options.match.bots);
        } else if (name == "--humans") {
            // Only the widest range can be checked here, since --host may still follow; the
            // narrower one is applied after the loop.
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
        } else if (name == "--join" || name == "--spectate") {
            // Both options share joinAddress, so the conflict has to be caught before the second
            // overwrites the first. Repeating the same option is fine: the later address wins.
            if (!options.joinAddress.empty() && options.spectate != (name == "--spectate")) {
                error = "--join and --spectate exclude each other";
                return std::nullopt;
            }
            options.joinAddress = value;
            options.spectate = name == "--spectate";
            valid = !options.joinAddress.empty();
        } else if (name == "--join-listed") {
            options.joinLobby = value;
            valid = isJoinAddress(options.joinLobby);
            // The name is optional: it is the next word unless that is an option.
            if (valid && i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
                // Takes a second word, so i moves once more: "--join-listed h:5000 anna --skin 3"
                // reads anna as the name and goes on at --skin. A bad name returns at once,
                // because the shared message below would show the address instead.
                options.listedName = lowerCase(argv[++i]);
                if (!isPlayerName(options.listedName)) {
                    error = "bad name for --join-listed: " + shownWord(argv[i]);
                    return std::nullopt;
                }
            }
        } else if (name == "--spectators") {
            valid = parseInt(value, 0, net::maxSpectators, options.spectators);
        } else if (name == "--lobby") {
            options.lobby = value;
            valid = isJoinAddress(options.lobby);
        } else if (name == "--bind") {
            options.bind = value;
            valid = !options.bind.empty();
        } else if (name == "--port") {
            valid = parseInt(value, 1, 65535, options.findPort);
            portGiven = true;
        } else if (name == "--name") {
            // Lowered before the check, so isPlayerName and the rest of the program see the same
            // spelling, as with the name for --join-listed.
            options.name = lowerCase(value);
            valid = isPlayerName(options.name);
        } else if (name == "--matches") {
            valid = parseInt(value, 1, 1000, options.matches);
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
        } else if (name == "--video") {
            options.video.path = value;
            valid = !options.video.path.empty();
        } else if (name == "--scale") {
            valid = parseInt(value, 1, 4, options.video.scale);
        } else if (name == "--from") {
            valid = parseSeconds(value, options.video.from);
        } else if (name == "--to") {
            valid = parseSeconds(value, options.video.to);
        } else if (name == "--view") {
            // Views count from 1 on the command line and from 0 in the request: --view 2 is stored
            // as 1.
            int view = 0;
            valid = parseInt(value, 1, maxHumans, view);
            options.video.view = view - 1;
        }
        // Every branch that clears valid ends here. A refused value may already be stored in
        // options, which does no harm since they are not returned.
        if (!valid) {
            error = "bad value for " + name + ": " + shownWord(value);
            return std::nullopt;
        }
    }
    // From here on the whole line is known. When several rules are broken, the first check in this
    // order chooses the message.
    if (portGiven && !options.find) {
        error = "--port needs --find";
        return std::nullopt;
    }
    // network() is also true for --spectate and --join-listed, so --find refuses those as well.
    if (options.find && options.network()) {
        error = "--find does not go with --host or --join";
        return std::nullopt;
    }
    if (options.hostPort > 0 && !options.joinAddress.empty()) {
        error = options.spectate ? "--host and --spectate exclude each other" : "--host and --join exclude each other";
        return std::nullopt;
    }
    if (options.hostPort > 0 && !options.joinLobby.empty()) {
        error = "--host and --join-listed exclude each other";
        return std::nullopt;
    }
    // A hostPort of 0 means not hosting, as --host takes no port below 1. "--spectators 0" asks
    // for nothing and passes without it.
    if (options.spectators > 0 && options.hostPort == 0) {
        error = "--spectators needs --host";
        return std::nullopt;
    }
    if (!options.joinAddress.empty() && !options.joinLobby.empty()) {
        error = "--join and --join-listed exclude each other";
        return std::nullopt;
    }
    // A host counts its own human, so it needs at least 1 and may go up to maxHumans; without
    // --host the range is 0 to 2. "--humans 3" therefore gets through the loop but fails here
    // unless --host is given.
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
    if (!options.lobby.empty() && options.hostPort == 0) {
        error = "--lobby needs --host";
        return std::nullopt;
    }
    // --matches starts at 1, so 0 can only mean it was not given, and even "--matches 1" needs a
    // network match.
    if (options.matches > 0 && !options.network()) {
        error = "--matches needs --host or --join";
        return std::nullopt;
    }
    if (options.matches > 1 && !options.recordFile.empty()) {
        error = "--record keeps one match: it does not go with --matches " + std::to_string(options.matches);
        return std::nullopt;
    }
    // Comes before the general replay check: --host and --join are match options too and would
    // fail there, but with a less exact reason.
    if (options.network() && !options.replayFile.empty()) {
        error = "--replay does not go with a network match";
        return std::nullopt;
    }
    if (!options.replayFile.empty() && !matchOption.empty()) {
        error = "--replay brings its own match: " + matchOption + " does not go with it";
        return std::nullopt;
    }
    if (!options.video.path.empty() && options.replayFile.empty()) {
        error = "--video needs --replay";
        return std::nullopt;
    }
    // Names the last such option: "--scale 2 --from 5" without --video complains about --from.
    if (!videoOption.empty() && options.video.path.empty()) {
        error = videoOption + " needs --video";
        return std::nullopt;
    }
    if (!options.video.path.empty() && !options.shotsFolder.empty()) {
        error = "--video and --shots exclude each other";
        return std::nullopt;
    }
    // shotEvery is 100 even when nothing was typed, so the flag decides and not the number.
    if (shotEveryGiven && options.shotsFolder.empty()) {
        error = "--shot-every needs --shots";
        return std::nullopt;
    }
    // --until-over alone runs without a frame limit; with --frames the limit still holds.
    if (options.untilOver && !framesGiven) options.frames = -1;
    return options;
}
