// The heavy frame (2 humans, 18 bots, skill 3) timed with a plain clock, so that the same source can be
// built natively (build/kelvo-frame-bench) and for WebAssembly (build-web/kelvo-frame-bench.js, run under
// node) and the two compared. Run from the folder that holds base/:
//   kelvo-frame-bench [FRAMES]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "shell/random.h"
#include "tools/sim/headless_match.h"

namespace {

constexpr int warmUpFrames = 200;

HeadlessSettings heavyMatch() {
    HeadlessSettings settings;
    settings.humans = 2;
    settings.bots = 18;
    settings.skill = 3;
    return settings;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3000;
    try {
        HeadlessGame headless;
        seedRandom(1);
        auto match = std::make_unique<HeadlessMatch>(heavyMatch());
        std::vector<double> micros;
        micros.reserve(frames);
        for (int frame = 0; frame < warmUpFrames + frames; ++frame) {
            if (!match->loop->running()) {
                match.reset();
                match = std::make_unique<HeadlessMatch>(heavyMatch());
            }
            const FrameInput input = match->autopilotInput();
            const auto start = std::chrono::steady_clock::now();
            match->loop->runFrame(input);
            const auto end = std::chrono::steady_clock::now();
            if (frame >= warmUpFrames) micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
        double sum = 0;
        for (double m : micros) sum += m;
        std::sort(micros.begin(), micros.end());
        std::printf("heavy frame, 2 humans 18 bots skill 3: %d frames, mean %.1f us, median %.1f us, 95th %.1f us\n",
                    frames, sum / frames, micros[micros.size() / 2], micros[micros.size() * 95 / 100]);
    } catch (const platform::DynamicError& error) {
        platform::printError(error);
        return 1;
    }
    return 0;
}
