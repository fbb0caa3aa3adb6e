#pragma once

#include <array>
#include <memory>
#include <string>

#include "fighters/player.h"
#include "shell/random_sequence.h"
#include "world/sprite_sheet.h"

struct WeaponInfo {
    const char* name;
    int ammoKind;
    int reloadDelay;
    int ammoPerShot;
    int speed;
};

struct AmmoInfo {
    const char* name;
    int damage;
    int pickupAmount;
};

struct Projectile {
    float x = 0.0f;   // left column of its 20 x 10 rectangle
    float y = 0.0f;   // the row just below it
    float vx = 0.0f;
    float vy = 0.0f;
    int kind = 0;     // ammunition kind
    int owner = 0;    // id of the fighter who fired it
};

// The weapon and ammunition tables, the live projectiles and the sheet that draws them.
class Arsenal {
public:
    static constexpr int capacity = 1000;
    static constexpr int shotgun = 1;
    static constexpr int lazerGun = 9;

    // Throws DynamicError "could not load image PATH".
    explicit Arsenal(const std::string& sheetPath);

    void fireShot(Player& fighter);
    void moveProjectiles();
    void checkHits(Player& fighter);
    void explode(int index);
    void removeProjectile(int index);
    // Leaves the sheet where drawing the projectiles leaves it: the state hash reads it.
    void placeProjectiles();
    void drawProjectiles() const;
    // The lazer beam fired in the current view, if any, drawn over it. Its draws from the random sequence
    // were taken when it was fired, so drawing it or not changes nothing in the match.
    void drawBeam() const;
    void forgetBeam() { beam.fired = false; }

    SpriteSheet sprite;
    std::unique_ptr<Projectile[]> projectiles;
    int projectileCount = 0;
    std::array<WeaponInfo, weaponCount> weapons;
    std::array<AmmoInfo, ammoKindCount> ammoKinds;

private:
    struct Beam {
        bool fired = false;
        int row = 0;
        int from = 0;
        int to = 0;
        RandomSequence draws;  // the sequence as it stood before the beam's draws
    };

    // One projectile's frame of flight, or its hit test on one fighter: false when it ends.
    bool flyOn(int index);
    bool survivesHitTest(Player& fighter, int index);
    void fireBeam(const Player& fighter);

    Beam beam;
};

// The fighter with this id, or nullptr when no fighter has it.
Player* fighterById(int id);
