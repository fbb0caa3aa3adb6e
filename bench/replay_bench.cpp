#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "match/state_hash.h"
#include "replay/replay_file.h"
#include "replay/replay_recorder.h"
#include "replay/replay_seeker.h"
#include "tools/sim/headless_match.h"

namespace {

// A match recorded once per run: 2 humans and 18 bots at skill 3 (the heaviest frames) for at most five
// minutes of play, or until the frag limit ends it.
class HeavyReplay {
public:
    HeavyReplay() {
        std::unique_ptr<Image> saved = std::move(game.screen);
        headless = std::make_unique<HeadlessGame>();
        path = (std::filesystem::temp_directory_path() / "kelvo-bench-seek.kelvo-replay").string();
        {
            HeadlessSettings settings;
            settings.humans = 2;
            settings.bots = 18;
            settings.skill = 3;
            HeadlessMatch match(settings);
            ReplayRecorder recorder;
            recorder.open(path, headlessStart(settings));
            for (int frame = 0; frame < 5 * 60 * 100 && match.loop->running(); ++frame) {
                const FrameInput input = match.autopilotInput();
                recorder.recordFrame(input);
                match.loop->runFrame(input);
            }
            recorder.finish();
        }
        std::string error;
        replay = readReplay(path, error);
        savedScreen = std::move(saved);
    }
    ~HeavyReplay() {
        std::filesystem::remove(path);
        headless.reset();
        game.screen = std::move(savedScreen);
    }

    std::unique_ptr<HeadlessGame> headless;
    std::unique_ptr<Image> savedScreen;
    std::string path;
    std::optional<ReplayFile> replay;
};

// Seeks in a replay opened for watching (its snapshots kept by one run through): to each tenth of it in a
// scrambled order, as 0 to 9 do. The time per seek is the figure.
void Replay_SeekInHeavyMatch(benchmark::State& state) {
    HeavyReplay heavy;
    const ReplayFile& replay = *heavy.replay;
    HeadlessMatch match(replay.start);
    ReplaySeeker seeker(replay);
    seeker.attach(*match.loop);
    match.loop->presents = false;
    match.loop->audible = false;
    seeker.keepSnapshotsAhead();
    const int tenths[] = {5, 1, 9, 3, 7, 0, 8, 2, 6, 4};
    int i = 0;
    for (auto _ : state) {
        seeker.seekTo(std::max(1, seeker.frameCount() * tenths[i++ % 10] / 10));
        benchmark::DoNotOptimize(seeker.frame());
    }
    state.counters["frames"] = seeker.frameCount();
    state.counters["snapshots"] = seeker.snapshotsKept();
}
BENCHMARK(Replay_SeekInHeavyMatch)->Unit(benchmark::kMillisecond)->Iterations(20);

// Opening a replay for watching: every frame simulated once and the snapshots kept, before the first frame.
void Replay_OpenHeavyMatchForSeeking(benchmark::State& state) {
    HeavyReplay heavy;
    const ReplayFile& replay = *heavy.replay;
    for (auto _ : state) {
        HeadlessMatch match(replay.start);
        ReplaySeeker seeker(replay);
        seeker.attach(*match.loop);
        seeker.keepSnapshotsAhead();
        benchmark::DoNotOptimize(matchStateHash());
    }
    state.counters["frames"] = static_cast<double>(replay.frames.size());
}
BENCHMARK(Replay_OpenHeavyMatchForSeeking)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
