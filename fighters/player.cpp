/*
 * Builds a fighter from a three-word skin file and moves it one frame at a time from the intents
 * in its ControlState. x and y hold the exact position in the level; the terrain tests read the
 * sprite's whole-number copy, so placeSprite follows each step of movement. placeInView moves that
 * copy to screen coordinates, which is why update begins by placing it again.
 */
#include "fighters/player.h"

#include <cstdlib>
#include <iomanip>
#include <sstream>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "platform/dynamic_error.h"
#include "platform/plain_file.h"
#include "shell/content_folder.h"
#include "shell/game_state.h"
#include "shell/random.h"
#include "world/item_set.h"
#include "world/level_map.h"

namespace {
constexpr int frameWidth = 25;
constexpr int frameHeight = 40;
constexpr float jumpImpulse = 30.0f;
constexpr int runSpeed = 2;
constexpr double walkRate = 0.07;
constexpr double walkCycleEnd = 9.5;
constexpr int lastWalkColumn = 9;
constexpr int facingLeft = 0;
constexpr int facingRight = 1;
constexpr int armedRows = 2;
// Three words; far larger is not a skin file.
constexpr std::size_t longestSkinFile = 64 * 1024;  // rows 2 and 3 are rows 0 and 1 with a weapon in hand

void checkLength(const std::string& skinPath, const std::string& word, const char* what, int capacity) {
    // The capacity counts the terminator, so a name of 19 characters passes and one of 20 fails. A
    // 25-letter name is read as its first 20 and refused here, before the leftover letters can
    // serve as the sheet path.
    if (static_cast<int>(word.size()) < capacity) return;
    throw platform::DynamicError("skin file " + skinPath + ": the " + what + " is longer than " +
                                 std::to_string(capacity - 1) + " characters");
}
}  // namespace

Player::SkinFile Player::readSkinFile(const std::string& path) {
    std::string text, fault;
    if (!platform::readWholePlainFile(contentPath(path), longestSkinFile, text, fault)) {
        throw platform::DynamicError("skin file " + path + " " + fault);
    }
    std::istringstream file(text);
    SkinFile skin;
    // Each word is read no longer than its field allows and one character, which the length check refuses.
    if (!(file >> std::setw(nameCapacity) >> skin.name >> std::setw(pathCapacity) >> skin.sheetPath >>
          std::setw(pathCapacity) >> skin.samplePath))
        throw platform::DynamicError("skin file " + path + " has fewer than three words");
    checkLength(path, skin.name, "name", nameCapacity);
    checkLength(path, skin.sheetPath, "sheet path", pathCapacity);
    checkLength(path, skin.samplePath, "sample path", pathCapacity);
    skin.path = path;
    return skin;
}

Player::Player(const std::string& skinFile) : Player(readSkinFile(skinFile)) {}

Player::Player(const SkinFile& skin) : sprite(frameWidth, frameHeight, pathNamedIn(skin.sheetPath, skin.path)) {
    // copy writes no terminator; the array starts zeroed and its last place is left alone, so the
    // name stays terminated.
    skin.name.copy(name.data(), nameCapacity - 1);
    jumpSound = game.soundBank->addSample(pathNamedIn(skin.samplePath, skin.path));
    id = game.nextPlayerId++;
}

void Player::spawn() {
    const ItemSet& items = *game.items;
    // A level without spawn points is refused when it loads; here it just keeps the fighter in place.
    if (items.spawnPointCount > 0) {
        // The draw covers the first spawnPointCount records, so the spawn points must lie at the
        // front of the list.
        const Item& point = items.records[randomBelow(items.spawnPointCount)];
        x = static_cast<float>(point.x);
        y = static_cast<float>(point.y);
    }
    speedScale = 1.0f;
    verticalScale = 1.0f;
    control = ControlState{};
    const int frags = inventory.frags;
    // Of the inventory, frags alone outlive a spawn. The fresh one has health 100, weapon 0 owned
    // but not in hand, and 50 of ammunition kind 0.
    inventory = Inventory{};
    inventory.frags = frags;
}

void Player::cycleWeapon(int step) {
    int& weapon = inventory.weapon;
    // No weapon is one stop in the ring, so the loop ends even when nothing is owned. With weapon
    // 0 alone owned, +1 goes from none to 0, then past 1 to 9 back to none.
    do {
        weapon += step;
        if (weapon > weaponCount - 1) weapon = noWeapon;
        if (weapon < noWeapon) weapon = weaponCount - 1;
    } while (weapon != noWeapon && !inventory.weaponsOwned[weapon]);
}

// jumpOrFall settles the vertical speed that moveVertically uses. run writes the unarmed rows, so
// pickFrame comes last to restore the armed ones.
void Player::update() {
    if (control.teleportCooldown > 0) control.teleportCooldown -= game.speedFactor;
    placeSprite();
    if (control.weaponChange == 1) changeWeapon(+1);
    if (control.weaponChange == 2) changeWeapon(-1);
    fireIfReady();
    jumpOrFall();
    run();
    moveVertically();
    pickFrame();
}

void Player::placeInView() {
    const LevelMap& map = *game.levelMap;
    sprite.x = static_cast<int>(x) - map.cameraX;
    sprite.y = static_cast<int>(y) - map.cameraY;
    if (inventory.weapon < 0) return;
    SpriteSheet& weaponSheet = game.arsenal->sprite;
    weaponSheet.frameColumn = inventory.weapon;
    weaponSheet.frameRow = sprite.frameRow;
    weaponSheet.x = weaponLeft(sprite.x);
    weaponSheet.y = sprite.y - 20;
}

// Passes place and frame as arguments instead of moving either sheet, so drawing does not disturb
// what placeInView left. The offsets must match the ones there.
void Player::draw() const {
    const LevelMap& map = *game.levelMap;
    const int screenX = static_cast<int>(x) - map.cameraX;
    const int screenY = static_cast<int>(y) - map.cameraY;
    sprite.drawFrame(screenX, screenY, sprite.frameColumn, sprite.frameRow);
    if (inventory.weapon < 0) return;
    game.arsenal->sprite.drawFrame(weaponLeft(screenX), screenY - 20, inventory.weapon, sprite.frameRow);
}

int Player::weaponLeft(int screenX) const {
    // Armed and facing left at screen x 100, the weapon starts at 85; in the other rows it starts
    // at 120.
    return screenX + (sprite.frameRow == armedRows + facingLeft ? -15 : 20);
}

void Player::placeCamera() {
    LevelMap& map = *game.levelMap;
    map.setCamera(static_cast<int>(x) - LevelMap::viewWidth / 2,
                  static_cast<int>(y) - LevelMap::viewHeight / 2);
    map.clampCamera();
}

void Player::placeSprite() {
    sprite.x = static_cast<int>(x);
    sprite.y = static_cast<int>(y);
}

void Player::changeWeapon(int step) {
    cycleWeapon(step);
    if (inventory.weapon == noWeapon) return;
    const int kind = game.arsenal->weapons[inventory.weapon].ammoKind;
    requestSound(inventory.ammo[kind] > 0 ? sound::weaponChange : sound::noAmmo);
}

void Player::fireIfReady() {
    // The frame that runs the timer out does not fire yet.
    if (inventory.reloadTimer > 0) {
        inventory.reloadTimer -= game.speedFactor;
        return;
    }
    if (control.firing != 1 || inventory.weapon == noWeapon) return;
    const WeaponInfo& weapon = game.arsenal->weapons[inventory.weapon];
    if (inventory.ammo[weapon.ammoKind] >= weapon.ammoPerShot) game.arsenal->fireShot(*this);
}

void Player::jumpOrFall() {
    ControlState& c = control;
    if (c.rise > 0) {
        // With rise falling by 1 a frame, 30 gives speed 3, 29 to 20 give 2, 19 to 10 give 1, and
        // below 10 the fighter hangs at 0 until the impulse is spent. The take-off frame itself
        // keeps vertical at 1.
        c.vertical = static_cast<int>(c.rise / 10);
        c.rise -= game.speedFactor * speedScale;
        if (touches(TerrainSide::Above)) {
            c.rise = 0;
            c.vertical = 0;
        }
    } else if (!touches(TerrainSide::Below)) {
        c.vertical = -1;
    } else if (c.vertical == 1) {
        c.rise = jumpImpulse;
        requestSound(jumpSound);
    }
}

void Player::run() {
    const float distance = control.direction * runSpeed * speedScale * game.speedFactor;
    // The way is cut into whole steps so that terrain is tested before each one. A distance of
    // -2.5 makes two steps of -1.25; below 1 in size the fighter neither moves nor turns.
    const int steps = std::abs(static_cast<int>(distance));
    if (steps == 0) return;
    const bool right = distance > 0;
    const TerrainSide ahead = right ? TerrainSide::Right : TerrainSide::Left;
    for (int i = 0; i < steps; ++i) {
        if (touches(ahead)) continue;
        x += distance / steps;
        placeSprite();
        advanceWalk();
    }
    sprite.frameRow = right ? facingRight : facingLeft;
}

void Player::moveVertically() {
    const float move = control.vertical * verticalScale * game.verticalFactor;
    const int whole = static_cast<int>(move);
    if (whole == 0) return;
    const TerrainSide ahead = whole > 0 ? TerrainSide::Above : TerrainSide::Below;
    const int pixels = std::abs(whole);
    // The speed factors add steps, not length, and the loop rounds the count up: 3 pixels at 1.25
    // is 3.75, so 4 steps. y grows downwards, hence the minus in the loop.
    const float stepCount = pixels * speedScale * game.speedFactor;
    for (int i = 0; i < stepCount; ++i) {
        if (touches(ahead)) continue;
        y -= move / pixels;
        placeSprite();
    }
}

void Player::advanceWalk() {
    if (sprite.animPhase < walkCycleEnd)
        sprite.animPhase += game.speedFactor * walkRate * speedScale;
    else
        sprite.animPhase = 0.0;
}

void Player::pickFrame() {
    if (inventory.weapon != noWeapon && sprite.frameRow < armedRows) sprite.frameRow += armedRows;
    if (inventory.weapon == noWeapon && sprite.frameRow >= armedRows) sprite.frameRow -= armedRows;
    const int column = static_cast<int>(sprite.animPhase);
    // The phase can pass 9.5 by one step before it restarts, so a large step may reach 10, which
    // has no walk column.
    sprite.frameColumn = column > lastWalkColumn ? 0 : column;
}

void Player::requestSound(int sound) {
    game.soundBank->enqueue(static_cast<int>(x), static_cast<int>(y), sound);
}
