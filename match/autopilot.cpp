#include "match/autopilot.h"

#include "fighters/bot_rules.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "shell/game_state.h"

int& Autopilot::latchOf(const Player& human) {
    int slot = 0;
    while (slot < maxHumans - 1 && game.humans[slot].get() != &human) ++slot;
    return jumpLatch[slot];
}

Actions Autopilot::actionsFor(Player& human) {
    // The rules write their intents into the fighter; what it was is put back once they are read.
    const ControlState control = human.control;
    const int weapon = human.inventory.weapon;
    const int spriteX = human.sprite.x;
    const int spriteY = human.sprite.y;

    startThinking(human);
    for (int i = 0; i < game.humanCount(); ++i) {
        Player* other = game.humans[i].get();
        if (other && other != &human) watchFor(human, *other);
    }
    for (int j = 0; j < game.bots->count; ++j) watchFor(human, *game.bots->entries[j].player);
    decideMoves(human, latchOf(human), Chances{&chanceSequence});

    Actions actions;
    const ControlState& wanted = human.control;
    actions.set(Actions::jump, wanted.vertical == 1);
    actions.set(Actions::left, wanted.direction < 0);
    actions.set(Actions::right, wanted.direction > 0);
    actions.set(Actions::fire, wanted.firing == 1);
    // A change acts once per press, so "next weapon" goes down every other frame until the best is in hand.
    actions.set(Actions::weaponUp, human.inventory.weapon != weapon && control.weaponChange == 0);

    human.control = control;
    human.inventory.weapon = weapon;
    human.sprite.x = spriteX;
    human.sprite.y = spriteY;
    return actions;
}

FrameInput Autopilot::frameInput(float speedFactor) {
    FrameInput input;
    input.speedFactor = speedFactor;
    for (int i = 0; i < game.humanCount(); ++i) {
        if (game.humans[i]) input.actions[input.humanCount++] = actionsFor(*game.humans[i]);
    }
    return input;
}
