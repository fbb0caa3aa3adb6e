#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <utility>

#include "fighters/arsenal.h"
#include "match/state_hash.h"
#include "platform/dynamic_error.h"
#include "shell/random.h"
#include "tools/sim/headless_match.h"
#include "world/effect_list.h"
#include "world/level_map.h"
#include "world/particles.h"

namespace {

// The run-long objects for these benchmarks; whatever screen another benchmark set up is given back after.
class BenchGame {
public:
    BenchGame() : saved(std::move(game.screen)) { headless = std::make_unique<HeadlessGame>(); }
    ~BenchGame() {
        headless.reset();
        game.screen = std::move(saved);
    }

private:
    std::unique_ptr<Image> saved;
    std::unique_ptr<HeadlessGame> headless;
};

HeadlessSettings heavyMatch() {
    HeadlessSettings settings;
    settings.humans = 2;
    settings.bots = 18;
    settings.skill = 3;
    return settings;
}

HeadlessSettings typicalMatch() {
    HeadlessSettings settings;
    settings.humans = 1;
    settings.bots = 8;
    settings.skill = 2;
    return settings;
}

// Every droplet, projectile and effect slot taken, spread over the views and the level.
void fillPools() {
    const LevelMap& map = *game.levelMap;
    Particles& blood = *game.particles;
    while (blood.count < Particles::capacity) {
        blood.spawn(randomBelow(LevelMap::width), randomBelow(LevelMap::height), 6, 50);
    }
    Arsenal& arsenal = *game.arsenal;
    while (arsenal.projectileCount < Arsenal::capacity) {
        Projectile& shot = arsenal.projectiles[arsenal.projectileCount++];
        shot = Projectile{};
        shot.x = static_cast<float>(map.cameraX + randomBelow(320));
        shot.y = static_cast<float>(map.cameraY + randomBelow(200));
        shot.vx = randomBelow(2) ? 6.0f : -6.0f;
        shot.kind = randomBelow(ammoKindCount);
    }
    EffectList& effects = *game.effects;
    while (effects.count < EffectList::capacity) {
        effects.spawn(map.cameraX + randomBelow(320), map.cameraY + randomBelow(200), randomBelow(5));
    }
}

void runFrames(benchmark::State& state, const HeadlessSettings& settings, bool fullPools) {
    if (!std::filesystem::exists("base")) {
        state.SkipWithError("run from the folder that holds base/");
        return;
    }
    BenchGame bench;
    std::srand(1);
    auto match = std::make_unique<HeadlessMatch>(settings);
    for (auto _ : state) {
        if (fullPools || !match->loop->running()) {
            state.PauseTiming();
            if (!match->loop->running()) {
                match.reset();
                match = std::make_unique<HeadlessMatch>(settings);
            }
            if (fullPools) fillPools();
            state.ResumeTiming();
        }
        match->loop->runFrame(match->autopilotInput());
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The hash that a replay stores every 64 frames, taken of a heavy match with every pool full.
void stateHash(benchmark::State& state) {
    if (!std::filesystem::exists("base")) {
        state.SkipWithError("run from the folder that holds base/");
        return;
    }
    BenchGame bench;
    HeadlessMatch match(heavyMatch());
    fillPools();
    for (auto _ : state) benchmark::DoNotOptimize(matchStateHash());
}

void heavyFrame(benchmark::State& state) { runFrames(state, heavyMatch(), false); }
void typicalFrame(benchmark::State& state) { runFrames(state, typicalMatch(), false); }
void fullPoolsFrame(benchmark::State& state) { runFrames(state, heavyMatch(), true); }

}  // namespace

BENCHMARK(stateHash)->Name("Match/StateHash/2Humans18BotsFullPools")->MinTime(1.0);
BENCHMARK(heavyFrame)->Name("Match/HeavyFrame/2Humans18BotsSkill3")->MinTime(2.0);
BENCHMARK(typicalFrame)->Name("Match/TypicalFrame/1Human8BotsSkill2")->MinTime(2.0);
BENCHMARK(fullPoolsFrame)->Name("Match/FullPoolsFrame/2Humans18BotsSkill3")->MinTime(2.0);
