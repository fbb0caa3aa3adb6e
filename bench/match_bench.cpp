#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "fighters/arsenal.h"
#include "match/match_snapshot.h"
#include "match/snapshot_ring.h"
#include "match/state_hash.h"
#include "net/rollback_session.h"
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

HeadlessSettings heavyMatch(int skill) {
    HeadlessSettings settings;
    settings.humans = 2;
    settings.bots = 18;
    settings.skill = skill;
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

// Blood bursts around fighters picked at random until `live` droplets fly, as in a long fight.
void topUpDroplets(int live) {
    Particles& blood = *game.particles;
    const int humans = game.player1 ? (game.twoPlayers ? 2 : 1) : 0;
    const int fighters = humans + game.bots->count;
    while (blood.count < live) {
        const int pick = randomBelow(fighters);
        const Player& p = pick < humans ? (pick == 0 ? *game.player1 : *game.player2)
                                        : *game.bots->entries[pick - humans].player;
        const int x = static_cast<int>(p.x) + randomBelow(40) - 10;
        const int y = static_cast<int>(p.y) - randomBelow(40);
        blood.spawn(x, y, 1 + randomBelow(4), std::min(120, live - blood.count));
    }
}

void topUpTo10000Droplets() { topUpDroplets(10000); }

// A network match's start: `humans` humans, each on a skin of the list in turn, and `bots` bots.
MatchStart networkStart(const HeadlessSettings& settings, int humans) {
    MatchStart start = headlessStart(settings);
    start.humanCount = humans;
    for (int i = 0; i < humans; ++i) {
        start.humanSkins[i] = game.skinList->entries[i % game.skinList->count].file;
    }
    start.ownHuman = 0;
    return start;
}

enum class Frames { drawn, simulated };

// Frames of a match; prepare (if any) runs untimed before each frame.
void runFrames(benchmark::State& state, const MatchStart& start, Frames frames, void (*prepare)()) {
    if (!std::filesystem::exists("base")) {
        state.SkipWithError("run from the folder that holds base/");
        return;
    }
    seedRandom(1);
    auto match = std::make_unique<HeadlessMatch>(start);
    for (auto _ : state) {
        if (prepare || !match->loop->running()) {
            state.PauseTiming();
            if (!match->loop->running()) {
                match.reset();
                match = std::make_unique<HeadlessMatch>(start);
            }
            if (prepare) prepare();
            state.ResumeTiming();
        }
        if (frames == Frames::drawn) {
            match->loop->runFrame(match->autopilotInput());
        } else {
            match->loop->simulateFrame(match->autopilotInput());
        }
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
    HeadlessMatch match(heavyMatch(3));
    fillPools();
    for (auto _ : state) benchmark::DoNotOptimize(matchStateHash());
}

void runFrames(benchmark::State& state, const HeadlessSettings& settings, void (*prepare)()) {
    if (!std::filesystem::exists("base")) {
        state.SkipWithError("run from the folder that holds base/");
        return;
    }
    BenchGame bench;
    runFrames(state, headlessStart(settings), Frames::drawn, prepare);
}

// A heavy skill-3 match of these humans and bots; beyond two humans, as a network match holds them.
MatchStart heavyStart(int humans, int bots) {
    HeadlessSettings settings = heavyMatch(3);
    settings.bots = bots;
    settings.humans = std::min(humans, 2);
    return humans <= 2 ? headlessStart(settings) : networkStart(settings, humans);
}

// A frame as a rollback runs it again: every change, nothing drawn.
void simulateOnly(benchmark::State& state, int humans, int bots) {
    if (!std::filesystem::exists("base")) {
        state.SkipWithError("run from the folder that holds base/");
        return;
    }
    BenchGame bench;
    runFrames(state, heavyStart(humans, bots), Frames::simulated, nullptr);
}

// A rollback of `frames` frames as network play runs one: the snapshot `frames` back restored (terrain by
// its logged bands), then each frame saved and simulated again. Timed in a match 300 frames on.
void rollback(benchmark::State& state, int humans, int bots, int frames) {
    if (!std::filesystem::exists("base")) {
        state.SkipWithError("run from the folder that holds base/");
        return;
    }
    BenchGame bench;
    HeadlessMatch match(heavyStart(humans, bots));
    SnapshotRing ring(frames + 2);
    std::vector<FrameInput> inputs;
    std::uint32_t frame = 0;
    for (; frame < 300 + static_cast<std::uint32_t>(frames); ++frame) {
        ring.save(frame, *match.loop);
        inputs.push_back(match.autopilotInput());
        match.loop->simulateFrame(inputs.back());
    }
    const std::uint32_t first = frame - static_cast<std::uint32_t>(frames);
    for (auto _ : state) {
        ring.restore(first, *match.loop);
        for (std::uint32_t f = first; f < frame; ++f) {
            ring.save(f, *match.loop);
            match.loop->simulateFrame(inputs[f]);
        }
    }
}

// Only the snapshot a frame takes before it runs.
void snapshotSave(benchmark::State& state) {
    if (!std::filesystem::exists("base")) {
        state.SkipWithError("run from the folder that holds base/");
        return;
    }
    BenchGame bench;
    HeadlessMatch match(heavyMatch(3));
    for (int f = 0; f < 300; ++f) match.loop->simulateFrame(match.autopilotInput());
    MatchSnapshot snapshot;
    for (auto _ : state) snapshot.take(*match.loop);
    state.counters["droplets"] = game.particles->count;
}

void heavyFrame(benchmark::State& state) { runFrames(state, heavyMatch(3), nullptr); }
void heavyFrameSkill2(benchmark::State& state) { runFrames(state, heavyMatch(2), nullptr); }
void typicalFrame(benchmark::State& state) { runFrames(state, typicalMatch(), nullptr); }
void fullPoolsFrame(benchmark::State& state) { runFrames(state, heavyMatch(3), fillPools); }
void droplets10000Frame(benchmark::State& state) { runFrames(state, heavyMatch(2), topUpTo10000Droplets); }
void simulateOnly2Humans(benchmark::State& state) { simulateOnly(state, 2, 18); }
// The longest rollback network play runs: the whole window.
void rollback2Humans(benchmark::State& state) { rollback(state, 2, 18, RollbackSession::window); }
void rollback8Humans(benchmark::State& state) { rollback(state, 8, 12, RollbackSession::window); }
void simulateOnly8Humans(benchmark::State& state) { simulateOnly(state, 8, 12); }

}  // namespace

BENCHMARK(stateHash)->Name("Match/StateHash/2Humans18BotsFullPools")->MinTime(1.0);
BENCHMARK(heavyFrame)->Name("Match/HeavyFrame/2Humans18BotsSkill3")->MinTime(2.0);
BENCHMARK(heavyFrameSkill2)->Name("Match/HeavyFrameSkill2/2Humans18Bots")->MinTime(2.0);
BENCHMARK(simulateOnly2Humans)->Name("Match/SimulateOnly/2Humans18BotsSkill3")->MinTime(2.0);
BENCHMARK(simulateOnly8Humans)->Name("Match/SimulateOnly/8Humans12BotsSkill3")->MinTime(2.0);
BENCHMARK(rollback2Humans)->Name("Match/RollbackWholeWindow/2Humans18BotsSkill3")->MinTime(2.0);
BENCHMARK(rollback8Humans)->Name("Match/RollbackWholeWindow/8Humans12BotsSkill3")->MinTime(2.0);
BENCHMARK(snapshotSave)->Name("Match/SnapshotSave/2Humans18BotsSkill3")->MinTime(1.0);
BENCHMARK(typicalFrame)->Name("Match/TypicalFrame/1Human8BotsSkill2")->MinTime(2.0);
BENCHMARK(fullPoolsFrame)->Name("Match/FullPoolsFrame/2Humans18BotsSkill3")->MinTime(2.0);
// Every frame starts with 10000 droplets in flight; those that land or fade are replaced untimed.
BENCHMARK(droplets10000Frame)->Name("Match/Droplets10000/2Humans18BotsSkill2")->MinTime(2.0);
