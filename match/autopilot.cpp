#include "match/autopilot.h"

#include "fighters/arsenal.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "shell/game_state.h"
#include "shell/random.h"

namespace {

constexpr int left = -1;
constexpr int right = +1;

bool runsFromWhatItSees() { return game.skill == 2 || game.skill == 3; }

void handleObstacle(ControlState& c, int& latch, bool blocked, int turnTo) {
    if (latch != 1 || c.rise > 0) {
        if (blocked && latch == 0) {
            c.vertical = 1;
            latch = 1;
        }
        return;
    }
    latch = 0;
    if (blocked && randomBelow(10) > 5) c.direction = turnTo;
}

void holdBestWeapon(Player& fighter) {
    Inventory& inv = fighter.inventory;
    const auto& weapons = game.arsenal->weapons;
    for (int w = 0; w < weaponCount; ++w) {
        if (inv.weaponsOwned[w] && inv.ammo[weapons[w].ammoKind] >= weapons[w].ammoPerShot) inv.weapon = w;
    }
}

// Fires at a fighter in the zone ahead; at the higher skills turns away from one behind.
void watchTarget(Player& human, const Player& target) {
    ControlState& c = human.control;
    if (!(human.y - 50 < target.y && target.y < human.y + 50)) return;
    if (human.x + 25 < target.x && target.x < human.x + 250) {
        if (c.direction == right) {
            c.firing = 1;
        } else if (runsFromWhatItSees()) {
            c.direction = left;
        }
    }
    if (human.x - 250 < target.x && target.x < human.x - 5) {
        if (c.direction == left) {
            c.firing = 1;
        } else if (runsFromWhatItSees()) {
            c.direction = right;
        }
    }
}

}  // namespace

int& Autopilot::latchOf(const Player& human) { return jumpLatch[&human == game.player1.get() ? 0 : 1]; }

void Autopilot::steer(Player& human) {
    ControlState& c = human.control;
    int& latch = latchOf(human);
    c.vertical = 0;
    c.weaponChange = 0;
    c.firing = 0;
    human.sprite.x = static_cast<int>(human.x);
    human.sprite.y = static_cast<int>(human.y);

    Player* otherHuman = &human == game.player1.get() ? game.player2.get() : game.player1.get();
    if (otherHuman) watchTarget(human, *otherHuman);
    for (int j = 0; j < game.bots->count; ++j) watchTarget(human, *game.bots->entries[j].player);

    if (c.direction == 0) c.direction = left;
    if (c.direction == left) handleObstacle(c, latch, human.sprite.touchesTerrain(TerrainSide::Left), right);
    if (c.direction == right) handleObstacle(c, latch, human.sprite.touchesTerrain(TerrainSide::Right), left);
    if (randomBelow(200) > 195) c.vertical = 1;
    if (randomBelow(200) > 195) c.direction = -c.direction;
    holdBestWeapon(human);
}
