/*
 * Keeps the level's items in one array and runs them through a match. add settles an item on the
 * ground, pickUp applies it to a fighter and starts its timer, and draw and advance treat it as
 * absent until that timer has run down. The sheet is shared working state: add uses it to probe
 * the terrain, and advance leaves in it the animation row that draw reads. Teleporters refer to
 * their destination by index, so the order of adding matters.
 */
#include "world/item_set.h"

#include <algorithm>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/player.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "shell/random.h"
#include "shell/random_sequence.h"
#include "world/level_map.h"

namespace {

constexpr float takenFor = 1000.0f;
constexpr int fullHealth = 200;
constexpr int fullAmmo = 200;
constexpr float teleportCooldown = 200.0f;
constexpr double lastAnimPhase = 3.7;
constexpr int lastAnimRow = 4;

void queueSound(float x, float y, int sound) {
    game.soundBank->enqueue(static_cast<int>(x), static_cast<int>(y), sound);
}

}  // namespace

// Both edges count: an item at (100, 300) is reached from x 80 to 120 and y 260 to 340.
bool ItemSet::withinReach(const Item& item, float px, float py) {
    return static_cast<float>(item.x) <= px + reachX && px <= static_cast<float>(item.x) + reachX &&
           static_cast<float>(item.y) - reachY <= py && py <= static_cast<float>(item.y) + reachY;
}

ItemSet::ItemSet(const std::string& sheetPath) : sheet(20, 40, sheetPath) {}

void ItemSet::add(int x, int y, int kind, int extra) {
    if (count >= capacity) return;
    Item& item = records[count];
    item = Item{};
    item.x = x;
    item.kind = kind;
    // Fall onto the ground; below the picture counts as ground, so the fall ends there at the latest.
    sheet.x = x;
    sheet.y = y;
    while (!sheet.touchesTerrain(TerrainSide::Below)) ++sheet.y;
    item.y = sheet.y;
    item.timer = 0.0f;
    item.respawnTime = takenFor;
    if (kind == itemKind::spawnPoint) {
        // A beam cannot wander by a negative amount.
        item.jitter = std::max(extra, 0);
        // Climbs from just above the item to the first solid row, which becomes the top of the
        // beam. The loop has no other end.
        item.link = item.y - 1;
        while (!solidAt(*game.levelMap, item.x, item.link)) --item.link;
        ++spawnPointCount;
        item.respawnTime = 0.0f;
    } else if (kind == itemKind::teleporter) {
        item.link = extra;
        item.respawnTime = 0.0f;
    }
    ++count;
}

void ItemSet::pickUp(Player& fighter) {
    for (int i = 0; i < count; ++i) {
        Item& item = records[i];
        // The fighter's position is read afresh for each item, so after a teleport the later items
        // are tested at the destination.
        if (item.timer > 0.0f || !withinReach(item, fighter.x, fighter.y)) continue;
        Inventory& inventory = fighter.inventory;
        if (item.kind == itemKind::spawnPoint) {
            if (inventory.health >= fullHealth) continue;
            const int roll = randomBelow(200);
            // The chance grows with the length of the step: at a speedFactor of 1 the bound is 196
            // and a roll of 197 or more heals one point; at 2 the bound is 194.
            if (roll > static_cast<int>(198.0 - 2.0 * game.speedFactor)) {
                ++inventory.health;
                queueSound(fighter.x, fighter.y, sound::health);
            }
        } else if (item.kind == itemKind::teleporter) {
            const bool destinationExists = item.link >= 0 && item.link < count;
            // The cooldown belongs to the fighter, so the destination's own teleporter does not
            // send them straight back, and the item stays present for others.
            if (!destinationExists || fighter.control.teleportCooldown > 0.0f) continue;
            const Item& destination = records[item.link];
            fighter.x = static_cast<float>(destination.x);
            fighter.y = static_cast<float>(destination.y);
            fighter.control.teleportCooldown = teleportCooldown;
            queueSound(fighter.x, fighter.y, sound::teleport);
        } else if (item.kind >= itemKind::firstWeapon && item.kind < itemKind::firstAmmo) {
            std::uint8_t& owned = inventory.weaponsOwned[item.kind - itemKind::firstWeapon];
            // A weapon already owned is left lying with its timer untouched, as is ammunition for
            // a fighter who is full.
            if (owned) continue;
            owned = 1;
            item.timer = item.respawnTime;
            queueSound(fighter.x, fighter.y, sound::weaponPickup);
        } else if (item.kind >= itemKind::firstAmmo && item.kind <= itemKind::last) {
            const int ammoKind = item.kind - itemKind::firstAmmo;
            int& rounds = inventory.ammo[ammoKind];
            if (rounds >= fullAmmo) continue;
            // The surplus is lost: 190 rounds and a pickup of 25 give 200.
            rounds = std::min(rounds + game.arsenal->ammoKinds[ammoKind].pickupAmount, fullAmmo);
            item.timer = item.respawnTime;
            queueSound(fighter.x, fighter.y, sound::ammoPickup);
        }
    }
}

void ItemSet::draw() const {
    const LevelMap& map = *game.levelMap;
    // The beams wander by the draws that advance takes from the match's sequence next.
    RandomSequence draws = game.random;
    for (int i = 0; i < count; ++i) {
        const Item& item = records[i];
        if (item.timer > 0.0f) continue;
        const int screenX = item.x - map.cameraX;
        const int screenY = item.y - map.cameraY;
        if (item.kind == itemKind::spawnPoint) {
            drawJaggedLine(draws, screenX, item.link - map.cameraY, screenY, item.jitter, 0, 0, 100, 200);
        } else if (item.kind >= itemKind::teleporter && item.kind <= itemKind::last) {
            // The teleporter is the first picture, each weapon and ammunition the next.
            sheet.drawFrame(screenX, screenY, item.kind - 1, sheet.frameRow);
        }
    }
}

void ItemSet::advance() {
    const LevelMap& map = *game.levelMap;
    for (int i = 0; i < count; ++i) {
        Item& item = records[i];
        // A timer of 1000 takes 1000 calls to run out at a speedFactor of 1.
        if (item.timer > 0.0f) {
            item.timer -= game.speedFactor;
            continue;
        }
        sheet.x = item.x - map.cameraX;
        sheet.y = item.y - map.cameraY;
        if (item.kind == itemKind::spawnPoint) {
            // Skips as many draws as a beam of this height takes, which keeps the sequence in step
            // without drawing.
            game.random.skip(jaggedLineDraws(item.link - map.cameraY, sheet.y));
        } else if (item.kind >= itemKind::teleporter && item.kind <= itemKind::last) {
            sheet.frameColumn = item.kind - 1;
        }
    }
    // The limit is tested before the step, so the phase can overshoot it: at a speedFactor of 5 it
    // goes from 3.5 to 4.0 and shows row 4, then restarts at 0.
    if (sheet.animPhase < lastAnimPhase) {
        sheet.animPhase += game.speedFactor * 0.1;
    } else {
        sheet.animPhase = 0.0;
    }
    const int row = static_cast<int>(sheet.animPhase);
    // A step long enough to pass row 4 shows row 0 instead.
    sheet.frameRow = row > lastAnimRow ? 0 : row;
}
