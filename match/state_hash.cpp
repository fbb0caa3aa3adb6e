#include "match/state_hash.h"

#include <cstring>
#include <type_traits>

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

class Fnv {
public:
    void bytes(const void* data, std::size_t count) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < count; ++i) {
            hash ^= p[i];
            hash *= 1099511628211ull;
        }
    }
    // One number by its value's bytes, so that padding between fields never enters.
    template <class T>
    void operator()(T value) {
        static_assert(std::is_arithmetic_v<T>);
        bytes(&value, sizeof value);
    }
    std::uint64_t hash = 1469598103934665603ull;
};

void mixFighter(Fnv& mix, const Player& p) {
    mix(p.id);
    mix(p.x);
    mix(p.y);
    mix(p.speedScale);
    mix(p.verticalScale);
    const ControlState& c = p.control;
    mix(c.rise);
    mix(c.vertical);
    mix(c.direction);
    mix(c.weaponChange);
    mix(c.firing);
    mix(c.teleportCooldown);
    const Inventory& inv = p.inventory;
    mix(inv.health);
    mix(inv.frags);
    mix(inv.weapon);
    mix(inv.reloadTimer);
    mix.bytes(inv.weaponsOwned.data(), inv.weaponsOwned.size());
    for (int ammo : inv.ammo) mix(ammo);
    mix(p.sprite.frameRow);
    mix(p.sprite.frameColumn);
}

void mixWorld(Fnv& mix) {
    const ItemSet& items = *game.items;
    mix(items.count);
    for (int i = 0; i < items.count; ++i) {
        const Item& item = items.records[i];
        mix(item.x);
        mix(item.y);
        mix(item.kind);
        mix(item.timer);
    }
    const Arsenal& arsenal = *game.arsenal;
    mix(arsenal.projectileCount);
    for (int i = 0; i < arsenal.projectileCount; ++i) {
        const Projectile& q = arsenal.projectiles[i];
        mix(q.x);
        mix(q.y);
        mix(q.vx);
        mix(q.vy);
        mix(q.kind);
        mix(q.owner);
    }
    const Particles& blood = *game.particles;
    mix(blood.count);
    for (int i = 0; i < blood.count; ++i) {
        const BloodParticle& b = blood.records[i];
        mix(b.x);
        mix(b.y);
        mix(b.vx);
        mix(b.vy);
        mix(b.red);
    }
    const EffectList& effects = *game.effects;
    mix(effects.count);
    for (int i = 0; i < effects.count; ++i) {
        const Effect& e = effects.records[i];
        mix(e.x);
        mix(e.y);
        mix(e.kind);
        mix(e.frame);
    }
    const Image& terrain = game.levelMap->picture;
    mix.bytes(terrain.bytes.get(), terrain.byteCount());
}

}  // namespace

std::uint64_t matchStateHash() {
    Fnv mix;
    mix(game.speedFactor);
    mix(game.matchOver);
    for (int i = 0; i < game.humanCount(); ++i) {
        if (game.humans[i]) mixFighter(mix, *game.humans[i]);
    }
    for (int i = 0; i < game.bots->count; ++i) {
        mixFighter(mix, *game.bots->entries[i].player);
        mix(game.bots->entries[i].jumpLatch);
    }
    if (game.scoreboard) {
        const Scoreboard& board = *game.scoreboard;
        mix(board.count);
        for (int i = 0; i < board.count; ++i) {
            mix(board.entries[i].id);
            mix(board.entries[i].frags);
        }
    }
    mixWorld(mix);
    return mix.hash;
}
