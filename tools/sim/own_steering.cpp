/*
 * Lets the bots' rules work on the real fighter, reads their decision off it as actions, then puts
 * the fields saved at the start back. Direction, jump latch and the count since the last weapon
 * press carry over from call to call, so one call stands for one frame.
 */
#include "tools/sim/own_steering.h"

#include <cstdlib>

#include "fighters/bot_rules.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "shell/game_state.h"

OwnSteering::OwnSteering(unsigned seed) {
    // The C library's generator can be switched to another state and back; the match's own stays untouched.
    char* matchState = initstate(seed, randomState.data(), randomState.size());
    setstate(matchState);
}

Actions OwnSteering::actionsFor(Player& human) {
    const ControlState control = human.control;
    const int weapon = human.inventory.weapon;
    const int sheetX = human.sprite.x;
    const int sheetY = human.sprite.y;

    // From here to the switch back, whatever the rules draw through random() comes from the own
    // sequence.
    char* matchState = setstate(randomState.data());
    human.control.direction = direction;
    startThinking(human);
    for (int i = 0; i < game.humanCount(); ++i) {
        const Player* other = game.humans[i].get();
        if (other && other != &human) watchFor(human, *other);
    }
    for (int j = 0; j < game.bots->count; ++j) watchFor(human, *game.bots->entries[j].player);
    decideMoves(human, jumpLatch);
    setstate(matchState);

    const ControlState wanted = human.control;
    const int wantedWeapon = human.inventory.weapon;
    human.control = control;
    human.inventory.weapon = weapon;
    human.sprite.x = sheetX;
    human.sprite.y = sheetY;

    direction = wanted.direction;
    Actions actions;
    actions.set(Actions::jump, wanted.vertical == 1);
    actions.set(Actions::left, wanted.direction < 0);
    actions.set(Actions::right, wanted.direction > 0);
    actions.set(Actions::fire, wanted.firing == 1);
    // After a press, calls 1 to 12 hold the next one back and the 13th may send it. The count
    // starts at 12, so the very first call may press.
    ++framesSinceWeaponPress;
    if (wantedWeapon != weapon && framesSinceWeaponPress > weaponPressGap) {
        actions.set(Actions::weaponUp, true);
        framesSinceWeaponPress = 0;
    }
    return actions;
}
