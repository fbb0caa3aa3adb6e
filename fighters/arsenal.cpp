/*
 * Holds the weapon tables and the pool of flying projectiles, and carries a shot from firing to
 * impact. Firing fills slots at the end of the pool, moving tests them against terrain, and the
 * hit test runs for one fighter at a time, dealing damage and crediting kills. Slots below
 * projectileCount are the live ones. The one sprite serves both terrain tests in level coordinates
 * and placing in view coordinates, so its position holds only until the next use.
 */
#include "fighters/arsenal.h"

#include "audio/sound_bank.h"
#include "audio/sound_files.h"
#include "fighters/bot_squad.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "shell/pool.h"
#include "shell/random.h"
#include "world/effect_list.h"
#include "world/level_map.h"
#include "world/particles.h"
#include "world/scoreboard.h"

namespace {

// Indexed by ammo kind, like the ammoKinds table; nails and rockets below are indices into the
// same order.
constexpr std::array<int, ammoKindCount> scorchSize = {10, 20, 30, 40, 30};
constexpr int nails = 2;
constexpr int rockets = 3;
constexpr int nightmareSkill = 3;

bool leavesTrail(int kind) { return kind == nails || kind == rockets; }

// Rows 0 and 2 of a fighter's sheet face left; a fighter drawing its weapon this frame is still on row 0.
bool facesLeft(const Player& fighter) { return fighter.sprite.frameRow % 2 == 0; }

// Tests the projectile's single point, edges included. For a fighter at (100, 200) and a reach of
// 40, the box spans x 95 to 120 and y 160 to 205; a reach of 25 raises the top edge's y to 175.
bool insideHitBox(const Player& p, const Projectile& q, float reachAbove) {
    return p.x - 5 <= q.x && q.x <= p.x + 20 && p.y - reachAbove <= q.y && q.y <= p.y + 5;
}

// Keeps the fighter's own frag count and the scoreboard in step. Killing oneself costs a frag, and
// an id that matches no fighter changes nothing.
void creditKill(Player& victim, int killerId) {
    if (killerId == victim.id) {
        victim.inventory.frags -= 1;
        game.scoreboard->addFrags(victim.id, -1);
        return;
    }
    Player* killer = fighterById(killerId);
    if (killer == nullptr) return;
    killer->inventory.frags += 1;
    game.scoreboard->addFrags(killerId, +1);
}

}  // namespace

// Row order matters: a weapon's row number also picks its firing sound, and an ammo row number
// also picks the sprite column, explosion effect, explosion sound and scorch size.
Arsenal::Arsenal(const std::string& sheetPath)
    : sprite(20, 10, sheetPath),
      projectiles(new Projectile[capacity]),
      weapons{{
          {"gun", 0, 50, 1, 5},
          {"shotgun", 0, 200, 2, 5},
          {"digigun", 1, 300, 1, 3},
          {"plasmagun", 1, 50, 1, 6},
          {"mini launcher", 3, 300, 1, 3},
          {"acidgun", 2, 300, 1, 3},
          {"railgun", 4, 250, 1, 4},
          {"bomb launcher", 2, 200, 2, 4},
          {"rocket launcher", 3, 200, 2, 4},
          {"lazer gun", 4, 15, 4, 5},
      }},
      ammoKinds{{
          {"shells", 10, 60},
          {"digis", 20, 40},
          {"nails", 30, 20},
          {"rockets", 40, 15},
          {"rails", 50, 10},
      }} {}

// Neither the ammunition left nor a running reload timer is tested here. With a full pool the
// timer still restarts, but no ammunition is spent and no sound is queued.
void Arsenal::fireShot(Player& fighter) {
    const int w = fighter.inventory.weapon;
    if (w < 0 || w >= weaponCount) return;
    const WeaponInfo& weapon = weapons[w];
    fighter.inventory.reloadTimer = static_cast<float>(weapon.reloadDelay);
    if (projectileCount >= capacity) return;

    Projectile& shot = projectiles[projectileCount++];
    const bool left = facesLeft(fighter);
    // Both starting points lie outside the shooter's own hit box, which reaches from x - 5 to x +
    // 20. The hit test does not exempt the owner, so a start inside would strike the shooter.
    shot.x = left ? fighter.x - 30 : fighter.x + 35;
    shot.vx = static_cast<float>(left ? -weapon.speed : weapon.speed);
    shot.y = fighter.y - 20;
    shot.vy = 0.0f;
    shot.kind = weapon.ammoKind;
    shot.owner = fighter.id;

    if (w == shotgun) {
        shot.y -= 3;
        // With the pool one short of full only the upper pellet flies.
        if (projectileCount < capacity) {
            Projectile& lower = projectiles[projectileCount++];
            lower = shot;
            lower.y += 6;
        }
    }
    if (w == lazerGun) fireBeam(fighter);

    game.soundBank->enqueue(static_cast<int>(fighter.x), static_cast<int>(fighter.y), sound::firstShot + w);
    fighter.inventory.ammo[weapon.ammoKind] -= weapon.ammoPerShot;
}

void Arsenal::fireBeam(const Player& fighter) {
    const LevelMap& map = *game.levelMap;
    beam.fired = true;
    beam.row = static_cast<int>(fighter.y - map.cameraY - 25);
    const int column = static_cast<int>(fighter.x - map.cameraX);
    if (!facesLeft(fighter)) {
        beam.from = column + 40;
        beam.to = column + 100 + randomBelow(60);
    } else {
        beam.from = column - 20;
        beam.to = column - 100 - randomBelow(60);
    }
    // The line's random draws are saved for drawBeam and skipped in the game's sequence at once,
    // so later random numbers do not depend on whether the beam is drawn. jaggedLineDraws must
    // therefore agree with what drawJaggedLine consumes.
    beam.draws = game.random;
    game.random.skip(jaggedLineDraws(beam.from, beam.to));
}

void Arsenal::drawBeam() const {
    if (!beam.fired) return;
    // Drawing from a copy leaves the saved sequence untouched, so drawing the same beam again
    // gives the same line.
    RandomSequence draws = beam.draws;
    drawJaggedLine(draws, beam.row, beam.from, beam.to, 4, 1, 50, 100, 100);
}

void Arsenal::moveProjectiles() {
    keepInPool(projectiles.get(), projectileCount, [this](int i) { return flyOn(i); });
}

bool Arsenal::flyOn(int index) {
    Projectile& q = projectiles[index];
    q.x += game.speedFactor * q.vx;
    q.y += game.speedFactor * q.vy;
    sprite.x = static_cast<int>(q.x);
    sprite.y = static_cast<int>(q.y);
    // At speed factor 1 the draw must exceed 75, at 2 it must exceed 70, so trails thicken with
    // longer steps. Kinds without a trail make no draw here; testing the kind second would shift
    // the random sequence. A trail explosion leaves the projectile flying.
    if (leavesTrail(q.kind) && static_cast<float>(randomBelow(100)) > 80 - 5 * game.speedFactor) {
        explode(index);
    }
    if (sprite.touchesTerrain(TerrainSide::Above) || sprite.touchesTerrain(TerrainSide::Right) ||
        sprite.touchesTerrain(TerrainSide::Below) || sprite.touchesTerrain(TerrainSide::Left)) {
        explode(index);
        return false;
    }
    return true;
}

void Arsenal::checkHits(Player& fighter) {
    keepInPool(projectiles.get(), projectileCount,
               [this, &fighter](int i) { return survivesHitTest(fighter, i); });
}

// Returns whether the projectile stays in the pool. A nail or rocket that stays has still dealt
// its damage and exploded, and can strike again in a later test.
bool Arsenal::survivesHitTest(Player& p, int index) {
    const Projectile& q = projectiles[index];
    if (!insideHitBox(p, q, 40)) return true;

    const int qx = static_cast<int>(q.x);
    const int qy = static_cast<int>(q.y);
    const int damage = ammoKinds[q.kind].damage;
    p.inventory.health -= damage;
    game.particles->spawn(qx, qy, randomBelow(4) + 1, damage * 3);
    game.soundBank->enqueue(qx, qy, randomBelow(10) > 2 ? sound::pain : sound::badPain);
    if (p.inventory.health <= 0) {
        game.soundBank->enqueue(qx, qy, sound::frag);
        creditKill(p, q.owner);
        game.particles->spawn(qx, qy, 2, 400);
        p.spawn();
    }
    explode(index);

    if (!leavesTrail(q.kind)) return false;
    if (game.skill == nightmareSkill) return true;
    // Only a strike low in the box stops a nail or rocket; the box is where the fighter stands now.
    return !insideHitBox(p, q, 25);
}

// Adds the effect, sound and scorch but does not remove the projectile; that is left to the
// caller, which lets trails reuse it.
void Arsenal::explode(int index) {
    if (index < 0 || index >= projectileCount) return;
    const Projectile& q = projectiles[index];
    const int tx = static_cast<int>(q.x);
    const int ty = static_cast<int>(q.y);
    game.effects->spawn(tx, ty, q.kind);
    game.soundBank->enqueue(tx, ty, sound::firstExplosion + q.kind);
    scorch(tx, ty, scorchSize[q.kind]);
}

void Arsenal::removeProjectile(int index) { removeFromPool(projectiles.get(), projectileCount, index); }

// Sets the shared sprite to the last projectile in the pool, and leaves it as it was when the pool
// is empty. drawProjectiles passes positions and frames as arguments instead.
void Arsenal::placeProjectiles() {
    if (projectileCount == 0) return;
    const LevelMap& map = *game.levelMap;
    const Projectile& q = projectiles[projectileCount - 1];
    sprite.x = static_cast<int>(q.x) - map.cameraX;
    sprite.y = static_cast<int>(q.y) - map.cameraY;
    sprite.frameRow = q.vx >= 0 ? 1 : 0;
    sprite.frameColumn = q.kind;
}

void Arsenal::drawProjectiles() const {
    const LevelMap& map = *game.levelMap;
    for (int i = 0; i < projectileCount; ++i) {
        const Projectile& q = projectiles[i];
        sprite.drawFrame(static_cast<int>(q.x) - map.cameraX, static_cast<int>(q.y) - map.cameraY, q.kind,
                         q.vx >= 0 ? 1 : 0);
    }
}

// Ids count the humans first, then the bots. With 2 humans and 18 bots, id 1 is a human, id 2 is
// bot slot 0, id 19 is slot 17, and id 20 or a negative id gives null. The fighter stays owned by
// the game.
Player* fighterById(int id) {
    if (id >= 0 && id < game.humanCount()) return game.humans[id].get();
    const int slot = id - game.humanCount();
    if (game.bots == nullptr || slot < 0 || slot >= game.bots->count) return nullptr;
    return game.bots->entries[slot].player.get();
}
