// kelvo-sim: one headless match through the real set-up and frame, printed as JSON.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fighters/arsenal.h"
#include "match/autopilot.h"
#include "match/play_match.h"
#include "match/state_hash.h"
#include "platform/dynamic_error.h"
#include "platform/process_end.h"
#include "replay/replay_check.h"
#include "replay/replay_file.h"
#include "replay/replay_recorder.h"
#include "shell/content_folder.h"
#include "tools/png_file.h"
#include "tools/sim/headless_match.h"
#include "tools/sim/network_sim.h"
#include "tools/sim/sim_options.h"
#include "world/effect_list.h"
#include "world/level_map.h"
#include "world/particles.h"

namespace {

// Highest values, not totals, sampled once after each frame by SimulatedMatch::ran; a rise and
// fall within one frame goes unnoticed.
struct Peaks {
    int particles = 0;
    int projectiles = 0;
    int effects = 0;
    int soundRequests = 0;

    void note(const FrameLoop& loop) {
        particles = std::max(particles, game.particles->count);
        projectiles = std::max(projectiles, game.arsenal->projectileCount);
        effects = std::max(effects, game.effects->count);
        soundRequests = std::max(soundRequests, loop.soundRequestsPlayed);
    }
};

struct RunResult {
    int frames = 0;
    double seconds = 0.0;
    Peaks peaks;
    long terrainChangedPixels = 0;
    std::uint64_t stateHash = 0;
    bool replayed = false;
    bool replayMatches = false;
    // Below zero stands for no differing frame, and report then leaves the field out.
    int firstDifferingFrame = -1;
    std::string networkFields;  // a network match: its figures, as JSON fields
};

// Counts pixels, not bytes: a pixel whose three bytes all differ adds 1. Both images must have the
// same size, because only the byte count of the first bounds the loop.
long changedPixels(const Image& before, const Image& after) {
    long changed = 0;
    const std::uint8_t* a = before.bytes.get();
    const std::uint8_t* b = after.bytes.get();
    for (std::size_t i = 0; i < before.byteCount(); i += 3) {
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++changed;
    }
    return changed;
}

bool writeShot(const std::string& folder, const std::string& name, const Image& frame) {
    const std::string path = (std::filesystem::path(folder) / name).string();
    if (writePng(path, frame.bytes.get(), frame.width, frame.height)) return true;
    std::cerr << "kelvo-sim: could not write " << path << "\n";
    return false;
}

// Seven digits with leading zeros make the names sort in frame order: frame 120 becomes
// frame-0000120.png.
std::string frameShotName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%07d.png", frame);
    return name;
}

std::string jsonText(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        // A quote or backslash gets a backslash in front, and control bytes below 0x20 are dropped
        // because JSON does not allow them raw. Without the cast, bytes from 0x80 up would be
        // negative where char is signed and would be dropped too.
        if (*c == '"' || *c == '\\') out += '\\';
        if (static_cast<unsigned char>(*c) >= 0x20) out += *c;
    }
    return out + "\"";
}

// Takes the figures from run, but matchOver and the scoreboard from the live game, so it has to be
// called while game.scoreboard exists, before the match is torn down.
std::string report(const RunResult& run) {
    std::ostringstream out;
    out << "{\"frames\": " << run.frames << ", \"seconds\": " << run.seconds
              << ", \"framesPerSecond\": " << (run.seconds > 0.0 ? run.frames / run.seconds : 0.0)
              << ", \"matchOver\": " << (game.matchOver ? "true" : "false") << ", \"scoreboard\": [";
    const Scoreboard& board = *game.scoreboard;
    for (int i = 0; i < board.count; ++i) {
        const ScoreEntry& row = board.entries[i];
        out << (i ? ", " : "") << "{\"name\": " << jsonText(row.name) << ", \"id\": " << row.id
                  << ", \"frags\": " << row.frags << "}";
    }
    out << "], \"peak\": {\"particles\": " << run.peaks.particles
              << ", \"projectiles\": " << run.peaks.projectiles << ", \"effects\": " << run.peaks.effects
              << ", \"soundRequests\": " << run.peaks.soundRequests
              << "}, \"terrainChangedPixels\": " << run.terrainChangedPixels;
    char hash[24];
    // Sixteen hex digits and the terminator fit the buffer. The hash goes out as a string because
    // many JSON readers hold numbers as doubles, which lose exactness above 2^53.
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(run.stateHash));
    out << ", \"stateHash\": \"" << hash << "\"";
    if (run.replayed) {
        out << ", \"replayMatches\": " << (run.replayMatches ? "true" : "false");
        if (run.firstDifferingFrame >= 0)
            out << ", \"firstDifferingFrame\": " << run.firstDifferingFrame;
    }
    // Already JSON text with its own key, so it is added without quoting.
    if (!run.networkFields.empty()) out << ", " << run.networkFields;
    out << "}";
    return out.str();
}

// The replay to play, read and checked against this game's content; nothing when it cannot be played.
std::optional<ReplayFile> playableReplay(const std::string& path) {
    std::string error;
    std::optional<ReplayFile> replay = readPlayableReplay(path, error);
    if (!replay) {
        std::cerr << "kelvo-sim: " << error << "\n";
        return std::nullopt;
    }
    if (!replay->damage.empty()) std::cerr << "kelvo-sim: " << replay->damage << "; it plays up to there\n";
    return replay;
}

// The frames of a headless match, from the network, a replay or the bots' rules, with their figures and
// screenshots; at the end the report.
class SimulatedMatch {
public:
    // Keeps references and pointers to its arguments, not copies, so the caller must keep them
    // alive until the match has ended.
    SimulatedMatch(const SimOptions& options, const MatchStart& start, const ReplayFile* replay,
                   NetworkPlay* network)
        : options(options), start(start), replay(replay), network(network) {
        // A replay is limited to its own length, which also keeps nextInput from reading past its
        // last frame. A network match overrides this with the limit agreed for it; a negative
        // limit means none.
        frameLimit = replay ? static_cast<long>(replay->frames.size()) : options.frames;
        if (network) frameLimit = network->frameLimit;
        if (replay) check.emplace(*replay);
    }

    // Rethrows the exception being handled, so it may only be called from inside a catch block;
    // with none in flight, a bare throw ends the process.
    void cannotStart(const platform::DynamicError&) { throw; }
    void started(FrameLoop& loop) {
        loop.measureSpeed = false;
        game.pacedFrames = options.paced;
        game.speedFactor = options.match.speedFactor;
        // This copy of the terrain has to be taken before the first frame, as end compares it with
        // the final picture.
        game.levelMap->picture.copyTo(loadedLevel);
        if (!options.recordFile.empty() && !recorder.open(options.recordFile, start)) {
            // With status set, nextInput refuses the first frame and end returns early, so no
            // report is made.
            status = 1;
            return;
        }
        // In a network match nextInput returns before it reaches recordFrame, so the recorder is
        // handed to the network side instead.
        if (network && recorder.recording()) network->recordInto(recorder);
        // The clock starts last, which keeps the set-up above out of the reported seconds.
        begin = std::chrono::steady_clock::now();
    }
    bool holds(FrameLoop& loop) {
        // nextInput is not given the loop but needs it for the network, so holds must have been
        // called before it.
        this->loop = &loop;
        // The result is not needed here: when the link stops, nextInput sees it through stopped()
        // and ends the match.
        if (network && status == 0 && !network->stopped()) network->prepareFrame(loop);
        return false;
    }
    bool nextInput(FrameInput& input) {
        // A headless run reads no events, so it asks for the quit signals itself.
        if (platform::takeQuitSignal()) throw platform::QuitRequested{};
        // run.frames counts finished frames, so it is also the index of the next one: a limit of
        // 100 runs frames 0 to 99, and a limit of 0 runs none.
        if (status != 0 || (frameLimit >= 0 && run.frames >= frameLimit)) return false;
        if (network) {
            // A frame run again may have ended the match.
            if (network->stopped() || game.matchOver) return false;
            input = network->frameInput(*loop, autopilot);
            return true;
        }
        input = replay ? replay->frames[run.frames] : autopilot.frameInput(options.match.speedFactor);
        if (check) check->beforeFrame(run.frames);
        recorder.recordFrame(input);
        return true;
    }
    void ran(FrameLoop& loop, const FrameInput&) {
        if (network) network->afterFrame(loop);
        // Raised before the screenshot test, so shots are numbered from 1: with shotEvery at 60
        // the first is frame-0000060.png, taken after 60 frames.
        ++run.frames;
        run.peaks.note(loop);
        if (!options.shotsFolder.empty() && run.frames % options.shotEvery == 0) {
            // A failed shot does not break off this frame; the status makes the next nextInput
            // return false.
            if (!writeShot(options.shotsFolder, frameShotName(run.frames), loop.presentedFrame())) status = 1;
        }
    }
    void end(FrameLoop& loop) {
        // After an earlier failure printed stays empty, which the callers take as no result to
        // print.
        if (status != 0) return;
        if (network) {
            // Has to come before the figures below, since settling the link can still change the
            // game's state and the number of frames that count.
            network->finish(loop);
            // A frame that ended the match on a wrong prediction did not end it: fewer may have run.
            run.frames = network->framesRun();
        }
        // Read before the picture comparison and the hash, so their cost is not counted as play
        // time.
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        run.terrainChangedPixels = changedPixels(loadedLevel, game.levelMap->picture);
        // Hashed before the end screen is shown, so the value describes the match as its last
        // frame left it.
        run.stateHash = matchStateHash();
        recorder.finish();
        if (network) run.networkFields = network->reportFields(run.frames, run.seconds);
        if (check) {
            run.replayed = true;
            run.replayMatches = check->matchesAtEnd(run.frames);
            run.firstDifferingFrame = check->firstDifferingFrame;
        }

        loop.showEndScreen();
        if (!options.shotsFolder.empty() && !writeShot(options.shotsFolder, "end.png", loop.presentedFrame())) {
            status = 1;
            return;
        }
        // Filled in before the network's stop is looked at, so a match that broke off still gives
        // its figures along with status 1.
        printed = report(run);
        if (network && !network->stopReason.empty()) {
            std::cerr << "kelvo-sim: the match stopped at frame " << run.frames << ": " << network->stopReason
                      << "\n";
            status = 1;
            return;
        }
        status = recorder.writeFailed() ? 1 : 0;
    }

    int status = 0;
    std::string printed;  // the match's result as JSON, once it has ended

private:
    const SimOptions& options;
    const MatchStart& start;
    const ReplayFile* replay;
    NetworkPlay* network;
    FrameLoop* loop = nullptr;
    long frameLimit = -1;
    std::optional<ReplayCheck> check;
    Autopilot autopilot;
    ReplayRecorder recorder;
    Image loadedLevel{LevelMap::width, LevelMap::height};
    std::chrono::steady_clock::time_point begin;
    RunResult run;
};

// The replay rendered to a video, with what it made and how long it took as JSON.
int renderVideo(const ReplayFile& replay, const VideoRequest& request) {
    VideoResult result;
    std::string error;
    const auto begin = std::chrono::steady_clock::now();
    if (!exportVideo(replay, request, result, error)) {
        std::cerr << "kelvo-sim: " << error << "\n";
        return 1;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // timesRealTime is play time divided by render time: 60 seconds of play rendered in 20 give 3.
    // A render time of zero gives 0 instead of a division by zero.
    std::cout << "{\"video\": " << jsonText(request.path.c_str()) << ", \"frames\": " << result.frames
              << ", \"width\": " << result.width << ", \"height\": " << result.height
              << ", \"playSeconds\": " << result.seconds << ", \"renderSeconds\": " << seconds
              << ", \"timesRealTime\": " << (seconds > 0.0 ? result.seconds / seconds : 0.0) << "}\n";
    return 0;
}

// One network match after another in the lobby, each one's result printed: one alone as it is, more as
// a JSON array once the lobby ends for this process.
int playNetworkMatches(const SimOptions& options, NetworkPlay& network) {
    std::vector<std::string> results;
    int status = 0;
    for (;;) {
        // Each match gets a fresh object, so peaks, frame count and recorder start anew. It refers
        // to network.start, which nextMatch overwrites only after playMatch has returned.
        SimulatedMatch simulated(options, network.start, nullptr, &network);
        playMatch(network.start, simulated);
        if (!simulated.printed.empty()) results.push_back(simulated.printed);
        status = simulated.status;
        if (status != 0) break;
        std::string why;
        // False with an empty text is the normal end of the lobby and keeps status 0; only a text
        // makes it a failure.
        if (network.nextMatch(options, why)) continue;
        if (!why.empty()) {
            std::cerr << "kelvo-sim: " << why << "\n";
            status = 1;
        }
        break;
    }
    // Reached after a failed match as well, so the lobby is left in either case, and results
    // gathered before the failure are still printed.
    network.close();
    if (results.size() == 1) {
        std::cout << results.front() << "\n";
    } else if (!results.empty()) {
        std::cout << "[";
        for (std::size_t i = 0; i < results.size(); ++i) std::cout << (i ? ",\n " : "") << results[i];
        std::cout << "]\n";
    }
    return status;
}

int runSimulation(const SimOptions& options) {
    // Comes first because the level check, headlessStart and the network set-up read its skin and
    // level lists. Being declared first, it is also destroyed last, after the replay and the
    // network.
    HeadlessGame headless;
    std::optional<ReplayFile> replay;
    if (!options.replayFile.empty()) {
        replay = playableReplay(options.replayFile);
        if (!replay) return 1;
        // A video request is looked at only together with a replay; it returns before the
        // screenshot folder or a simulated match is set up.
        if (!options.video.path.empty()) return renderVideo(*replay, options.video);
    } else if (options.match.level >= game.levelList->count) {
        std::cerr << "kelvo-sim: there is no level " << options.match.level << " (the list has "
                  << game.levelList->count << ")\n"
                  << simUsage;
        // As in main, 2 stands for a wrong command line and 1 for a run that failed.
        return 2;
    }
    // Made before any match starts, so a folder that cannot be created is reported at once. One
    // that already exists is no error.
    if (!options.shotsFolder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(options.shotsFolder, error);
        if (error) {
            std::cerr << "kelvo-sim: could not make " << options.shotsFolder << ": " << error.message()
                      << "\n";
            return 1;
        }
    }
    HeadlessSettings settings = options.match;
    settings.seed = options.seed;
    std::optional<NetworkPlay> network;
    if (options.network()) {
        std::string why;
        // Blocks in the lobby until the first match's settings are known or the wait fails.
        if (!network.emplace().prepare(options, why)) {
            std::cerr << "kelvo-sim: " << why << "\n";
            return 1;
        }
    }
    if (!network) {
        // headlessStart also writes the level, skill and bot skins into game; a replay brings its
        // own start and skips that.
        const MatchStart start = replay ? replay->start : headlessStart(settings);
        SimulatedMatch simulated(options, start, replay ? &*replay : nullptr, nullptr);
        playMatch(start, simulated);
        if (!simulated.printed.empty()) std::cout << simulated.printed << "\n";
        return simulated.status;
    }
    return playNetworkMatches(options, *network);
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<SimOptions> options = parseSimOptions(argc, argv, error);
    if (!options) {
        std::cerr << "kelvo-sim: " << error << "\n" << simUsage;
        return 2;
    }
    if (options->showHelp) {
        std::cout << simUsage;
        return 0;
    }
    if (options->find) {
        if (printFoundGames(options->findPort, error)) return 0;
        std::cerr << "kelvo-sim: " << error << "\n";
        return 1;
    }
    game.contentRoot = findContentRoot(executablePath());
    // From the first moment, not only once SDL has started: a signal before that would end the run unsaid.
    platform::watchQuitSignals();
    try {
        return runSimulation(*options);
    } catch (const platform::DynamicError& failure) {
        std::cerr << "kelvo-sim: " << failure.what() << "\n";
        return 1;
    } catch (const platform::QuitRequested&) {
        // SIGINT or SIGTERM: the run ends unfinished, its files closed on the way out.
        std::cerr << "kelvo-sim: stopped by a quit signal before the end\n";
        return 1;
    }
}
