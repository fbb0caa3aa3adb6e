#pragma once

#include <array>
#include <string>

#include "world/sprite_sheet.h"

class Player;

// Item kinds: 0 spawn point, 1 teleporter, 2..11 weapon kind-2, 12..16 ammunition kind-12.
namespace itemKind {
constexpr int spawnPoint = 0;
constexpr int teleporter = 1;
constexpr int firstWeapon = 2;
constexpr int firstAmmo = 12;
constexpr int last = 16;
}  // namespace itemKind

struct Item {
    int x = 0;
    int y = 0;
    int link = 0;    // spawn point: the ceiling row above it; teleporter: the destination index
    int jitter = 0;  // spawn point: sideways jitter of its beam
    int kind = 0;
    float timer = 0.0f;        // present while 0 or less
    float respawnTime = 0.0f;  // put into timer when taken
};

// Everything lying in the level: spawn points, teleporters, weapons and ammunition.
class ItemSet {
public:
    static constexpr int capacity = 200;
    // How far a fighter's anchor may be from an item's, either way, to take it.
    static constexpr float reachX = 20.0f;
    static constexpr float reachY = 40.0f;

    // Throws DynamicError "could not load image PATH".
    explicit ItemSet(const std::string& sheetPath);

    // Adds one item (level pixels) and drops it onto the ground; items past the capacity are ignored.
    void add(int x, int y, int kind, int extra);
    // Is a fighter anchored at (x, y) close enough to take the item?
    static bool withinReach(const Item& item, float x, float y);
    // Applies every present item within reach to the fighter.
    void pickUp(Player& fighter);
    // Draws the present items into the view. Before advance: an item whose timer runs out in this view
    // shows from the next one on.
    void draw() const;
    // Runs the taken items' respawn timers and the animation on, takes the spawn beams' draws from the
    // random sequence and leaves the sheet where drawing the present items leaves it (the state hash
    // reads it).
    void advance();

    SpriteSheet sheet;
    std::array<Item, capacity> records{};
    int count = 0;
    int spawnPointCount = 0;
};
