/*
 * Times the passes over a full projectile pool: hit checks against one fighter, movement, and
 * removal. Each benchmark creates a CombatMatch before it touches game.arsenal, then fills the
 * pool. Where a pass uses the pool up, SavedPool puts it back while the clock is paused. Rates are
 * per projectile, since each benchmark counts fullPool items an iteration.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "fighters/arsenal.h"
#include "shell/game_state.h"
#include "tests/support/combat_match.h"

namespace {

constexpr int fullPool = Arsenal::capacity;

// A full pool of every kind, spread over the air above the floor or, with inGround, sunk into the floor.
void fillPool(bool inGround) {
    // The fixed seed gives the same positions on every run with the same library, so that timings
    // can be compared.
    std::srand(3);
    Arsenal& a = *game.arsenal;
    a.projectileCount = 0;
    for (int i = 0; i < fullPool; ++i) {
        const float x = static_cast<float>(100 + std::rand() % 1300);
        const float y = inGround ? 620.0f : static_cast<float>(100 + std::rand() % 480);
        // Direction alternates, speed cycles through 3 to 6 and kind through 0 to 4: i = 5 flies
        // right at 4 as kind 0.
        addProjectile(x, y, (i % 2 ? 1.0f : -1.0f) * static_cast<float>(3 + i % 4), i % 5, 9);
    }
}

// A full pool inside one fighter's hit box, struck low so that every kind stops there.
void fillHitBox(const Player& p) {
    Arsenal& a = *game.arsenal;
    // The projectiles share 25 columns, from p.x - 4 to p.x + 20, all on the row 5 above p.y.
    a.projectileCount = 0;
    for (int i = 0; i < fullPool; ++i)
        addProjectile(p.x + static_cast<float>(i % 25) - 4, p.y - 5, 4, i % 5, 9);
}

// Copies the live projectiles when constructed, so the pool must be filled first. restore also
// empties the effects and the sound requests, so that nothing a pass adds there piles up over the
// iterations.
struct SavedPool {
    SavedPool() : count(game.arsenal->projectileCount) {
        std::copy_n(game.arsenal->projectiles.get(), count, pool.get());
    }
    void restore() const {
        std::copy_n(pool.get(), count, game.arsenal->projectiles.get());
        game.arsenal->projectileCount = count;
        game.effects->count = 0;
        game.soundBank->requestCount = 0;
    }
    std::unique_ptr<Projectile[]> pool{new Projectile[fullPool]};
    int count;
};

void BM_CheckHitsFullPoolNoneHit(benchmark::State& state) {
    CombatMatch match;
    Player& p = *game.player1;
    standAt(p, 700, CombatMatch::floorRow);
    // Filled once and never restored, which holds only as long as no projectile hits.
    for (int i = 0; i < fullPool; ++i) addProjectile(200 + static_cast<float>(i), 300, 3, i % 5, 9);
    for (auto _ : state) {
        game.arsenal->checkHits(p);
        benchmark::DoNotOptimize(game.arsenal->projectileCount);
    }
    state.SetItemsProcessed(state.iterations() * fullPool);
}
BENCHMARK(BM_CheckHitsFullPoolNoneHit)->Unit(benchmark::kMicrosecond);

void BM_CheckHitsFullPoolAllHit(benchmark::State& state) {
    CombatMatch match;
    game.bloodAmount = 0;
    Player& p = *game.player1;
    standAt(p, 700, CombatMatch::floorRow);
    fillHitBox(p);
    const SavedPool saved;
    for (auto _ : state) {
        state.PauseTiming();
        saved.restore();
        // Health is reset each time, so that the damage of a full pool does not add up from one
        // iteration to the next.
        p.inventory.health = INT_MAX;
        state.ResumeTiming();
        game.arsenal->checkHits(p);
        benchmark::DoNotOptimize(game.arsenal->projectileCount);
    }
    state.SetItemsProcessed(state.iterations() * fullPool);
}
BENCHMARK(BM_CheckHitsFullPoolAllHit)->Unit(benchmark::kMicrosecond);

// Times one pass over a pool put back to the same saved state before every iteration.
template <class Pass>
void timePassOverSavedPool(benchmark::State& state, Pass&& pass) {
    const SavedPool saved;
    for (auto _ : state) {
        // Keeps the copying out of the measured time; only pass and the DoNotOptimize after it are
        // timed.
        state.PauseTiming();
        saved.restore();
        state.ResumeTiming();
        pass();
        benchmark::DoNotOptimize(game.arsenal->projectileCount);
    }
    state.SetItemsProcessed(state.iterations() * fullPool);
}

void BM_MoveProjectilesFullPoolInFlight(benchmark::State& state) {
    CombatMatch match;
    fillPool(false);
    timePassOverSavedPool(state, [] { game.arsenal->moveProjectiles(); });
}
BENCHMARK(BM_MoveProjectilesFullPoolInFlight)->Unit(benchmark::kMicrosecond);

void BM_MoveProjectilesFullPoolAllImpact(benchmark::State& state) {
    CombatMatch match;
    fillPool(true);
    timePassOverSavedPool(state, [] { game.arsenal->moveProjectiles(); });
}
BENCHMARK(BM_MoveProjectilesFullPoolAllImpact)->Unit(benchmark::kMicrosecond);

// What removing a whole pool one entry at a time would cost, for comparison with the one-pass removal.
void BM_RemoveProjectileOneByOneFullPool(benchmark::State& state) {
    CombatMatch match;
    fillPool(false);
    // The pass leaves the pool empty, so without the restore before each iteration only the first
    // would have anything to remove.
    timePassOverSavedPool(state, [] {
        while (game.arsenal->projectileCount > 0) game.arsenal->removeProjectile(0);
    });
}
BENCHMARK(BM_RemoveProjectileOneByOneFullPool)->Unit(benchmark::kMicrosecond);

}  // namespace
