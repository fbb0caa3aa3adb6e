#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/sprite_sheet.h"

// This frame's intents and the jump state of one fighter.
struct ControlState {
    float rise = 0.0f;          // remaining jump impulse
    int vertical = 0;           // 1 jump wanted; update writes the rising speed or -1 while falling
    int direction = 0;          // -1 left, 0 stand, +1 right
    int weaponChange = 0;       // 0 none, 1 next (new press), 2 previous (new press), 3 still held
    int firing = 0;
    float teleportCooldown = 0.0f;
};

constexpr int weaponCount = 10;
constexpr int ammoKindCount = 5;
constexpr int noWeapon = -1;

struct Inventory {
    int health = 100;
    int frags = 0;
    std::array<std::uint8_t, weaponCount> weaponsOwned{1};
    std::array<int, ammoKindCount> ammo{50};
    int weapon = noWeapon;
    float reloadTimer = 0.0f;
};

// One fighter, human or bot, built from a skin file: name, sheet path, sample path.
class Player {
public:
    static constexpr int nameCapacity = 20;  // 19 characters and the terminator
    static constexpr int pathCapacity = 200;

    // The three words of a skin file as written, and the file they came from.
    struct SkinFile {
        std::string name;
        std::string sheetPath;
        std::string samplePath;
        std::string path;
    };
    // Throws DynamicError naming the file when it cannot be read or a word is too long.
    static SkinFile readSkinFile(const std::string& path);

    // Needs the match's SoundBank; throws DynamicError naming the file when the skin file is unusable.
    explicit Player(const std::string& skinFile);

    void spawn();
    void cycleWeapon(int step);
    void update();
    // Points the level's camera at the fighter, clamped to the level; drawing the view is apart.
    void placeCamera();
    // Leaves the fighter's sheet, and the arsenal's for the weapon in hand, where drawing it into the
    // current view leaves them: the state hash reads both.
    void placeInView();
    // Draws the fighter and the weapon in hand into the current view.
    void draw() const;

    SpriteSheet sprite;
    ControlState control;
    Inventory inventory;
    float x = 0.0f;
    float y = 0.0f;
    float speedScale = 1.0f;
    float verticalScale = 1.0f;
    int id = 0;
    std::array<char, nameCapacity> name{};
    int jumpSound = 0;

private:
    explicit Player(const SkinFile& skin);

    void placeSprite();
    // The weapon's picture beside the fighter drawn at (screenX, screenY).
    int weaponLeft(int screenX) const;
    void changeWeapon(int step);
    void fireIfReady();
    void jumpOrFall();
    void run();
    void moveVertically();
    void advanceWalk();
    void pickFrame();
    void requestSound(int sound);
    bool touches(TerrainSide side) const { return sprite.touchesTerrain(side); }
};
