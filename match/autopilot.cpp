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

void Autopilot::steer(Player& human) {
    startThinking(human);
    for (int i = 0; i < game.humanCount(); ++i) {
        Player* other = game.humans[i].get();
        if (other && other != &human) watchFor(human, *other);
    }
    for (int j = 0; j < game.bots->count; ++j) watchFor(human, *game.bots->entries[j].player);
    decideMoves(human, latchOf(human));
}
