// kelvo-sim: one headless match through the real set-up and frame, printed as JSON.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "fighters/arsenal.h"
#include "match/state_hash.h"
#include "platform/dynamic_error.h"
#include "tools/png_file.h"
#include "tools/sim/headless_match.h"
#include "tools/sim/network_sim.h"
#include "tools/sim/sim_options.h"
#include "tools/sim/sim_report.h"
#include "world/effect_list.h"
#include "world/level_map.h"
#include "world/particles.h"

namespace {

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

std::string frameShotName(int frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%07d.png", frame);
    return name;
}

int runSimulation(const SimOptions& options) {
    HeadlessGame headless;
    if (options.match.level >= game.levelList->count) {
        std::cerr << "kelvo-sim: there is no level " << options.match.level << " (the list has "
                  << game.levelList->count << ")\n"
                  << simUsage;
        return 2;
    }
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
    int frameLimit = options.frames;
    unsigned seed = options.seed;
    std::optional<NetworkPlay> network;
    if (options.network()) {
        std::string why;
        if (!network.emplace().prepare(options, why)) {
            std::cerr << "kelvo-sim: " << why << "\n";
            return 1;
        }
        settings = network->settings;
        frameLimit = network->frameLimit;
        seed = network->seed;
    }
    std::srand(seed);
    HeadlessMatch match(settings, network ? &network->roster : nullptr);
    FrameLoop& loop = *match.loop;
    Image loadedLevel(LevelMap::width, LevelMap::height);
    game.levelMap->picture.copyTo(loadedLevel);

    RunResult run;
    const auto start = std::chrono::steady_clock::now();
    while (loop.running() && (frameLimit < 0 || run.frames < frameLimit)) {
        if (!network) {
            loop.runFrame();
        } else if (!network->runFrame(loop, static_cast<std::uint32_t>(run.frames))) {
            break;
        }
        ++run.frames;
        run.peaks.note(loop);
        if (!options.shotsFolder.empty() && run.frames % options.shotEvery == 0) {
            if (!writeShot(options.shotsFolder, frameShotName(run.frames), loop.presentedFrame())) return 1;
        }
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.terrainChangedPixels = changedPixels(loadedLevel, game.levelMap->picture);
    const std::uint64_t stateHash = matchStateHash();
    if (network) network->finish();

    loop.showEndScreen();
    if (!options.shotsFolder.empty() && !writeShot(options.shotsFolder, "end.png", loop.presentedFrame())) {
        return 1;
    }
    printReport(run, stateHash, network ? network->reportFields(run.frames, run.seconds) : "");
    if (network && !network->stopReason.empty()) {
        std::cerr << "kelvo-sim: the match stopped at frame " << run.frames << ": " << network->stopReason << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<SimOptions> options = parseSimOptions(argc, argv, error);
    if (!options) {
        std::cerr << "kelvo-sim: " << error << "\n" << simUsage;
        return 2;
    }
    try {
        return runSimulation(*options);
    } catch (const platform::DynamicError& failure) {
        std::cerr << "kelvo-sim: " << failure.what() << "\n";
        return 1;
    }
}
