/*
 * Folds the state of the running match into one 64-bit number, so that two runs can be compared
 * frame by frame. The add functions feed a StateHasher value by value in a fixed order, and that
 * order is part of the result: hashes can be compared only when both sides add the same fields in
 * the same sequence. The terrain goes in through a hash kept for each band, which saves reading
 * unchanged pixels again.
 */
#include "match/state_hash.h"

#include <algorithm>

#include <bit>
#include <cstring>

#include "fighters/arsenal.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "shell/game_state.h"
#include "world/effect_list.h"
#include "world/item_set.h"
#include "world/level_map.h"
#include "world/particles.h"
#include "world/scoreboard.h"

namespace {

constexpr std::uint64_t multiplier = 0x9e3779b97f4a7c15ULL;

// Each step rotates and multiplies what came before, so the same values in another order give
// another hash.
std::uint64_t mix(std::uint64_t hash, std::uint64_t value) {
    hash ^= value * multiplier;
    hash = std::rotl(hash, 29) * 0xbf58476d1ce4e5b9ULL;
    return hash;
}

std::uint64_t wordAt(const std::uint8_t* bytes) {
    std::uint64_t word;
    // Copied rather than read through a cast pointer, since the bytes need not be aligned for a
    // 64-bit read.
    std::memcpy(&word, bytes, sizeof word);
    // Read as little-endian on every machine, so that hashes agree across them.
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

constexpr int laneCount = 8;

void addSheet(StateHasher& h, const SpriteSheet& sheet) {
    h.add(sheet.x);
    h.add(sheet.y);
    h.add(sheet.blend);
    h.add(sheet.frameColumn);
    h.add(sheet.frameRow);
    h.add(sheet.animPhase);
}

void addFighter(StateHasher& h, const Player& p) {
    addSheet(h, p.sprite);
    const ControlState& c = p.control;
    h.add(c.rise);
    h.add(c.vertical);
    h.add(c.direction);
    h.add(c.weaponChange);
    h.add(c.firing);
    h.add(c.teleportCooldown);
    const Inventory& inv = p.inventory;
    h.add(inv.health);
    h.add(inv.frags);
    for (const std::uint8_t owned : inv.weaponsOwned) h.add(static_cast<int>(owned));
    for (const int ammo : inv.ammo) h.add(ammo);
    h.add(inv.weapon);
    h.add(inv.reloadTimer);
    h.add(p.x);
    h.add(p.y);
    h.add(p.speedScale);
    h.add(p.verticalScale);
    h.add(p.id);
}

void addFighters(StateHasher& h) {
    // Both local slots always, as a match at one keyboard has them; a network match's further humans after.
    const int slots = std::max(2, game.humanCount());
    for (int i = 0; i < slots; ++i) {
        // The flag records which slot is filled, so a lone fighter in slot 0 differs from the same
        // one in slot 1.
        h.add(game.humans[i] ? 1 : 0);
        if (game.humans[i]) addFighter(h, *game.humans[i]);
    }
    // Counts go in ahead of their lists, so that records cannot pass from one list to the next
    // unnoticed.
    h.add(game.bots->count);
    for (int i = 0; i < game.bots->count; ++i) {
        addFighter(h, *game.bots->entries[i].player);
        h.add(game.bots->entries[i].jumpLatch);
    }
}

void addItems(StateHasher& h) {
    const ItemSet& items = *game.items;
    addSheet(h, items.sheet);
    h.add(items.count);
    h.add(items.spawnPointCount);
    for (int i = 0; i < items.count; ++i) {
        const Item& item = items.records[i];
        h.add(item.x);
        h.add(item.y);
        h.add(item.link);
        h.add(item.jitter);
        h.add(item.kind);
        h.add(item.timer);
        h.add(item.respawnTime);
    }
}

void addProjectiles(StateHasher& h) {
    const Arsenal& arsenal = *game.arsenal;
    addSheet(h, arsenal.sprite);
    h.add(arsenal.projectileCount);
    for (int i = 0; i < arsenal.projectileCount; ++i) {
        const Projectile& q = arsenal.projectiles[i];
        h.add(q.x);
        h.add(q.y);
        h.add(q.vx);
        h.add(q.vy);
        h.add(q.kind);
        h.add(q.owner);
    }
}

void addDroplets(StateHasher& h) {
    const Particles& blood = *game.particles;
    h.add(blood.count);
    for (int i = 0; i < blood.count; ++i) {
        const BloodParticle& drop = blood.records[i];
        h.add(drop.x);
        h.add(drop.y);
        h.add(drop.vx);
        h.add(drop.vy);
        h.add(drop.red);
    }
}

void addEffects(StateHasher& h) {
    const EffectList& effects = *game.effects;
    addSheet(h, effects.sheet);
    h.add(effects.count);
    for (int i = 0; i < effects.count; ++i) {
        const Effect& e = effects.records[i];
        h.add(e.x);
        h.add(e.y);
        h.add(e.kind);
        h.add(e.frame);
    }
}

void addScoreboard(StateHasher& h) {
    // No scoreboard adds a single 0; an empty one adds 1 and then its count of 0.
    h.add(game.scoreboard ? 1 : 0);
    if (!game.scoreboard) return;
    const Scoreboard& board = *game.scoreboard;
    h.add(board.count);
    for (int i = 0; i < board.count; ++i) {
        h.add(board.entries[i].id);
        h.add(board.entries[i].frags);
    }
}

// Band by band in band order, so the hash depends only on the pixels, never on which bands were reread.
void addTerrain(StateHasher& h, LevelMap& map) {
    constexpr std::size_t bandBytes = static_cast<std::size_t>(LevelMap::bandRows) * LevelMap::width * 3;
    const std::uint8_t* bytes = map.picture.bytes.get();
    for (int band = 0; band < LevelMap::bandCount; ++band) {
        // A band is read again only when marked, and its mark is then cleared. Code that writes to
        // the picture must therefore set bandChanged, or the old hash of that band is used again.
        if (map.bandChanged[band]) {
            map.bandHashes[band] = hashBytes(bytes + band * bandBytes, bandBytes);
            map.bandChanged[band] = false;
        }
        h.add(map.bandHashes[band]);
    }
}

}  // namespace

void StateHasher::add(std::uint64_t value) { state = mix(state, value); }
void StateHasher::add(float value) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(value))); }
void StateHasher::add(double value) { add(std::bit_cast<std::uint64_t>(value)); }

void StateHasher::addBytes(const std::uint8_t* bytes, std::size_t count) {
    // Lanes of one multiply a word each keep the terrain cheap; every lane is mixed in fully at the end.
    std::uint64_t lanes[laneCount];
    // Different starting values keep two lanes apart even when they are fed the same words.
    for (int lane = 0; lane < laneCount; ++lane) lanes[lane] = state + static_cast<std::uint64_t>(lane);
    constexpr std::size_t stride = 8 * laneCount;
    std::size_t i = 0;
    // Whole strides of 64 bytes go through the lanes, word k of a stride into lane k. Of 130
    // bytes, 128 are taken in two strides and the last 2 are added singly below.
    for (; i + stride <= count; i += stride) {
        for (int lane = 0; lane < laneCount; ++lane) {
            lanes[lane] = std::rotl((lanes[lane] ^ wordAt(bytes + i + 8 * lane)) * multiplier, 31);
        }
    }
    for (const std::uint64_t lane : lanes) add(lane);
    for (; i < count; ++i) add(static_cast<std::uint64_t>(bytes[i]));
    // The length sets apart inputs of different sizes whose lanes happen to end up equal.
    add(static_cast<std::uint64_t>(count));
}

// The closing mix works on a copy, so asking for the value does not disturb the hasher and more
// can be added afterwards.
std::uint64_t StateHasher::value() const { return mix(state, 0x2545f4914f6cdd1dULL); }

// Starts from a fresh hasher, so the result depends on these bytes alone; that is what lets
// addTerrain keep it for a band.
std::uint64_t hashBytes(const std::uint8_t* bytes, std::size_t count) {
    StateHasher h;
    h.addBytes(bytes, count);
    return h.value();
}

// Needs a match that is set up: only the humans and the scoreboard may be absent, the other
// objects are used unchecked. It changes nothing in play, but it does refresh the map's band
// hashes and clear their marks.
std::uint64_t matchStateHash() {
    StateHasher h;
    h.add(game.targetRate);
    h.add(game.verticalFactor);
    h.add(game.nextPlayerId);
    h.add(game.matchOver);
    h.add(game.nightmare);
    addFighters(h);
    addItems(h);
    addProjectiles(h);
    addDroplets(h);
    addEffects(h);
    addScoreboard(h);
    LevelMap& map = *game.levelMap;
    h.add(map.cameraX);
    h.add(map.cameraY);
    addTerrain(h, map);
    return h.value();
}
