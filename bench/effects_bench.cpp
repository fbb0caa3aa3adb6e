#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "shell/game_state.h"
#include "shell/image.h"
#include "tests/support/fixtures.h"
#include "world/effect_list.h"
#include "world/level_map.h"
#include "world/particles.h"

namespace {

// An open level, the screen and the pixel tables, made once for all the benchmarks here.
struct OpenWorld {
    OpenWorld() {
        fillPixelTables();
        writeBmp(dir.file("level.bmp"), 512, 384, Rgb{});
        writeBmp(dir.file("effect.bmp"), 320, 200, Rgb{40, 30, 20});
        game.levelMap = std::make_unique<LevelMap>(dir.file("level.bmp"));
        game.screen = std::make_unique<Image>(320, 200);
        game.speedFactor = 1.0f;
    }
    ScratchDir dir;
};

OpenWorld& world() {
    static OpenWorld w;
    return w;
}

// A full pool in which every other droplet fades out in the next update.
void fillHalfDying(Particles& pool) {
    std::srand(1);
    for (int i = 0; i < Particles::capacity; ++i) {
        const double x = 100 + std::rand() % 1300;
        const double y = 100 + std::rand() % 900;
        pool.records[i] = BloodParticle{x, y, 0.5, 1.0, i % 2 ? 1 : 200};
    }
    pool.count = Particles::capacity;
}

void copyPool(const Particles& from, Particles& to) {
    std::memcpy(to.records.get(), from.records.get(), sizeof(BloodParticle) * from.count);
    to.count = from.count;
}

void BM_ParticlesUpdateHalfDie(benchmark::State& state) {
    world();
    Particles fresh;
    fillHalfDying(fresh);
    Particles pool;
    for (auto _ : state) {
        state.PauseTiming();
        copyPool(fresh, pool);
        state.ResumeTiming();
        pool.update();
        benchmark::DoNotOptimize(pool.count);
    }
    state.SetItemsProcessed(state.iterations() * Particles::capacity);
}
BENCHMARK(BM_ParticlesUpdateHalfDie)->Unit(benchmark::kMicrosecond);

// The same deaths taken out with remove(), one shift of the tail each: what the single pass saves.
void BM_ParticlesRemoveOneByOne(benchmark::State& state) {
    world();
    Particles fresh;
    fillHalfDying(fresh);
    Particles pool;
    for (auto _ : state) {
        state.PauseTiming();
        copyPool(fresh, pool);
        state.ResumeTiming();
        for (int i = 0; i < pool.count;) {
            if (pool.records[i].red == 1) {
                pool.remove(i);
            } else {
                ++i;
            }
        }
        benchmark::DoNotOptimize(pool.count);
    }
}
BENCHMARK(BM_ParticlesRemoveOneByOne)->Unit(benchmark::kMicrosecond);

// A full list in which every other effect shows its last picture and ends in this update.
void BM_EffectsUpdateFullPool(benchmark::State& state) {
    EffectList effects(world().dir.file("effect.bmp"));
    for (int i = 0; i < EffectList::capacity; ++i) effects.spawn(i, i, i % 5);
    auto fresh = std::make_unique<Effect[]>(EffectList::capacity);
    for (int i = 0; i < EffectList::capacity; ++i) {
        fresh[i] = effects.records[i];
        fresh[i].frame = i % 2 ? 7.95 : 3.0;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(effects.records.get(), fresh.get(), sizeof(Effect) * EffectList::capacity);
        effects.count = EffectList::capacity;
        state.ResumeTiming();
        effects.update();
        benchmark::DoNotOptimize(effects.count);
    }
    state.SetItemsProcessed(state.iterations() * EffectList::capacity);
}
BENCHMARK(BM_EffectsUpdateFullPool)->Unit(benchmark::kMicrosecond);

// The darkness at the hardest skill: one 320 x 200 view lit around its centre.
void BM_ApplyLight(benchmark::State& state) {
    world();
    Image view(320, 200);
    std::srand(2);
    for (std::size_t i = 0; i < view.byteCount(); ++i) view.bytes[i] = static_cast<std::uint8_t>(std::rand());
    Image lit(320, 200);
    for (auto _ : state) {
        view.applyLight(lit.rows(), 160, 100, 2);
        benchmark::DoNotOptimize(lit.bytes.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 320 * 200);
}
BENCHMARK(BM_ApplyLight)->Unit(benchmark::kMicrosecond);

}  // namespace
