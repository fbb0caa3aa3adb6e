#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "fighters/arsenal.h"
#include "fighters/player.h"
#include "match/autopilot.h"
#include "shell/game_state.h"
#include "shell/random_sequence.h"
#include "world/effect_list.h"
#include "world/item_set.h"
#include "world/particles.h"
#include "world/scoreboard.h"

class FrameLoop;

// Where a sheet stands and what it shows: the part of a sprite sheet that a frame changes.
struct SheetPlace {
    int x = 0;
    int y = 0;
    int blend = 0;
    int frameColumn = 0;
    int frameRow = 0;
    double animPhase = 0.0;
};

// Everything of a fighter that a frame changes.
struct FighterState {
    SheetPlace sprite;
    ControlState control;
    Inventory inventory;
    float x = 0.0f;
    float y = 0.0f;
    float speedScale = 1.0f;
    float verticalScale = 1.0f;
    int jumpLatch = 0;  // a bot's
};

// The whole state of the match in progress at the start of a frame, taken and put back exactly: fighters,
// the bots' and the stand-ins' decisions, items and their timers, projectiles, droplets, effects, the
// scoreboard, the camera, the random sequence and the tuning values. The terrain is taken whole only on
// request (a snapshot to seek to from anywhere later); the snapshots of a rollback ring leave it to the
// level's write log. Room for the fullest pools is made once, so taking one never allocates.
class MatchSnapshot {
public:
    MatchSnapshot();

    // The state now; with the whole terrain as well when `withTerrain`.
    void take(const FrameLoop& loop, bool withTerrain = false);
    // Puts the state back, and the terrain when this snapshot holds it. Needs the match it was taken of.
    void restore(FrameLoop& loop) const;
    bool holdsTerrain() const { return terrain != nullptr && terrainTaken; }

private:
    static constexpr int fighterCapacity = maxHumans + botSlotCount;

    // Tuning and the camera.
    double targetRate = 0.0;
    float speedFactor = 0.0f;
    float verticalFactor = 0.0f;
    int nextPlayerId = 0;
    int matchOver = 0;
    int nightmare = 0;
    int cameraX = 0;
    int cameraY = 0;
    RandomSequence random;
    Autopilot formerHumans;

    std::array<FighterState, fighterCapacity> fighters{};
    SheetPlace itemSheet;
    std::array<Item, ItemSet::capacity> items{};
    SheetPlace projectileSheet;
    std::unique_ptr<Projectile[]> projectiles;
    int projectileCount = 0;
    std::unique_ptr<BloodParticle[]> droplets;
    int dropletCount = 0;
    SheetPlace effectSheet;
    std::unique_ptr<Effect[]> effects;
    int effectCount = 0;
    std::array<ScoreEntry, Scoreboard::capacity> scores{};
    bool hasScoreboard = false;

    std::unique_ptr<std::uint8_t[]> terrain;  // made on the first take with the terrain
    bool terrainTaken = false;
};
