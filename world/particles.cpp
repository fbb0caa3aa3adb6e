#include "world/particles.h"

#include <algorithm>

#include "shell/game_state.h"
#include "shell/image.h"
#include "shell/pool.h"
#include "shell/random.h"
#include "world/level_map.h"

namespace {

constexpr double gravity = 0.1;
constexpr double fadePerFrame = 4.0;
constexpr int stainChances = 200;
constexpr int stainThreshold = 196;  // 3 chances in 200
constexpr int stainMaxRed = 99;

// Moves one droplet a frame; false when it has faded, left the level or met the ground.
bool advance(BloodParticle& drop, double f, const LevelMap& level) {
    drop.x += f * drop.vx;
    drop.y -= f * drop.vy;
    drop.vy -= f * gravity;
    drop.red -= static_cast<int>(f * fadePerFrame);
    const int cx = static_cast<int>(drop.x);
    const int cy = static_cast<int>(drop.y);
    if (cx <= 0 || cx >= LevelMap::width || cy <= 0 || cy >= LevelMap::height) return false;
    if (drop.red <= 0) return false;
    return !groundBitAt(level, cx, cy);
}

// What a stain pass needs of the game, read once: the pixel writes could otherwise alias all of it.
struct StainPass {
    std::uint8_t* level;
    LevelMap* map;
};

template <typename Draw>
void layStain(const BloodParticle& drop, const StainPass& pass, Draw& draw) {
    if (draw() % stainChances <= stainThreshold) return;
    if (drop.x < 0.0 || drop.x >= LevelMap::width || drop.y < 0.0 || drop.y >= LevelMap::height) return;
    std::uint8_t* pixel =
        pass.level + (static_cast<std::size_t>(drop.y) * LevelMap::width + static_cast<std::size_t>(drop.x)) * 3;
    if (pixel[0] + pixel[1] + pixel[2] >= 100) return;
    pass.map->markBandChanged(static_cast<int>(drop.y) / LevelMap::bandRows);
    pixel[2] = static_cast<std::uint8_t>(draw() % stainMaxRed);
    pixel[1] = 0;
    pixel[0] = 0;
}

void tint(const BloodParticle& drop, const PixelRows& view, double cameraX, double cameraY) {
    // Compared before truncating, so far-away droplets never overflow the conversion.
    const double dx = drop.x - cameraX;
    const double dy = drop.y - cameraY;
    if (dx <= -1.0 || dx >= LevelMap::viewWidth || dy <= -1.0 || dy >= LevelMap::viewHeight) return;
    std::uint8_t& red = view.at(static_cast<int>(dx), static_cast<int>(dy))[2];
    red = static_cast<std::uint8_t>(std::min(255, red + drop.red));
}

}  // namespace

Particles::Particles() : records(new BloodParticle[capacity]) {}

void Particles::spawn(int x, int y, int spread, int n) {
    if (spread < 1) return;  // the speed draws need a range
    const int total = n * game.bloodAmount;
    for (int i = 0; i < total && count < capacity; ++i) {
        BloodParticle& drop = records[count];
        drop.x = x;
        drop.y = y;
        drop.vx = (spread * 50 - randomBelow(spread * 100)) / 100.0;
        drop.vy = randomBelow(spread * 100) / 100.0;
        drop.red = 245 + randomBelow(10);
        ++count;
    }
}

void Particles::remove(int index) { removeFromPool(records.get(), count, index); }

void Particles::update() {
    const double f = game.speedFactor;
    // keepInPool's pass with each droplet moved in registers and stored once, where it stays: updating the
    // record in place and then moving it made every move wait for the stores just done.
    const LevelMap& level = *game.levelMap;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        BloodParticle drop = records[i];
        if (advance(drop, f, level)) records[kept++] = drop;
    }
    count = kept;
}

void Particles::stain() {
    if (game.bloodAmount == 0) return;
    LevelMap& map = *game.levelMap;
    const StainPass pass{map.picture.bytes.get(), &map};
    const BloodParticle* drops = records.get();
    const int live = count;
    game.random.drawInLoop([&](auto& draw) {
        for (int i = 0; i < live; ++i) layStain(drops[i], pass, draw);
    });
}

void Particles::draw() const {
    const LevelMap& map = *game.levelMap;
    const PixelRows view = viewRows();
    const double cameraX = map.cameraX;
    const double cameraY = map.cameraY;
    for (int i = 0; i < count; ++i) tint(records[i], view, cameraX, cameraY);
}
