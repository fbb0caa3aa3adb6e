/*
 * Turns what a fighter sees and touches into the jump, direction and firing intents that
 * Player::update acts on. A frame calls startThinking first, then watchFor once per target, and
 * decideMoves last, since its obstacle tests work on the direction the targets left behind. What
 * carries over between frames is that direction and the caller's jump latch.
 */
#include "fighters/bot_rules.h"

#include "fighters/arsenal.h"
#include "fighters/player.h"
#include "shell/game_state.h"
#include "shell/random.h"

namespace {

constexpr int left = -1;
constexpr int right = +1;

bool runsFromWhatItSees() { return game.skill == 2 || game.skill == 3; }

// One side of the obstacle cycle: jump at a blocked side, and once the jump is spent maybe turn away.
void handleObstacle(ControlState& c, int& latch, bool blocked, int turnTo, Chances chances) {
    if (latch != 1 || c.rise > 0) {
        if (blocked && latch == 0) {
            c.vertical = 1;
            latch = 1;
        }
        return;
    }
    latch = 0;
    // 6 to 9 out of 0 to 9 turn, four times in ten. The draw is taken for a blocked side alone.
    if (blocked && chances.below(10) > 5) c.direction = turnTo;
}

// The last match wins, so the highest-numbered usable weapon is taken; with none usable the weapon
// in hand stays.
void chooseWeapon(Player& fighter) {
    Inventory& inv = fighter.inventory;
    const auto& weapons = game.arsenal->weapons;
    for (int w = 0; w < weaponCount; ++w) {
        if (inv.weaponsOwned[w] && inv.ammo[weapons[w].ammoKind] >= weapons[w].ammoPerShot) inv.weapon = w;
    }
}

}  // namespace

int Chances::below(int n) const {
    if (!ownSequence) return randomBelow(n);
    // The C library's own recipe for rand(), kept apart from the match's sequence.
    *ownSequence = *ownSequence * 1103515245u + 12345u;
    return static_cast<int>((*ownSequence / 65536u) % 32768u) % n;
}

void startThinking(Player& fighter) {
    ControlState& c = fighter.control;
    c.vertical = 0;
    c.weaponChange = 0;
    c.firing = 0;
    fighter.sprite.x = static_cast<int>(fighter.x);
    fighter.sprite.y = static_cast<int>(fighter.y);
}

// Zone bounds are exclusive: at x 100 the right zone runs from 125 to 350 and the left one from
// -150 to 95. Firing is set here but not cleared, so one target in the zone ahead is enough.
void watchFor(Player& fighter, const Player& target) {
    ControlState& c = fighter.control;
    const bool level = fighter.y - 50 < target.y && target.y < fighter.y + 50;
    if (!level) return;
    if (fighter.x + 25 < target.x && target.x < fighter.x + 250) {
        if (c.direction == right) {
            c.firing = 1;
        } else if (runsFromWhatItSees()) {
            c.direction = left;
        }
    }
    if (fighter.x - 250 < target.x && target.x < fighter.x - 5) {
        if (c.direction == left) {
            c.firing = 1;
        } else if (runsFromWhatItSees()) {
            c.direction = right;
        }
    }
}

void decideMoves(Player& fighter, int& jumpLatch, Chances chances) {
    ControlState& c = fighter.control;
    const SpriteSheet& sheet = fighter.sprite;
    if (c.direction == 0) c.direction = left;
    // A turn to the right made here is tested against the right side in the same frame.
    if (c.direction == left)
        handleObstacle(c, jumpLatch, sheet.touchesTerrain(TerrainSide::Left), right, chances);
    if (c.direction == right)
        handleObstacle(c, jumpLatch, sheet.touchesTerrain(TerrainSide::Right), left, chances);
    if (chances.below(200) > 195) c.vertical = 1;
    if (chances.below(200) > 195) c.direction = -c.direction;
    chooseWeapon(fighter);
}
