#include "fighters/player_actions.h"

#include "fighters/player.h"

namespace {
// A change key acts once per press: 1 or 2 on the frame it goes down, 3 while any change key stays down.
int weaponChangeEdge(int previous, bool upDown, bool downDown) {
    if (upDown) return previous == 0 ? 1 : 3;
    if (downDown) return previous == 0 ? 2 : 3;
    return 0;
}

}  // namespace

void applyActions(Player& player, Actions actions) {
    ControlState& c = player.control;
    c.vertical = actions.has(Actions::jump) ? 1 : 0;
    c.direction = 0;
    if (actions.has(Actions::left)) c.direction = -1;
    if (actions.has(Actions::right)) c.direction = +1;
    c.weaponChange = weaponChangeEdge(c.weaponChange, actions.has(Actions::weaponUp),
                                      actions.has(Actions::weaponDown));
    c.firing = actions.has(Actions::fire) ? 1 : 0;
}

void readControls(Player& player, const Controls& controls) { applyActions(player, readKeys(controls)); }
