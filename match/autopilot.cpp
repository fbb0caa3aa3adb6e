#include "match/autopilot.h"

#include "fighters/bot_rules.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "shell/game_state.h"

int& Autopilot::latchOf(const Player& human) { return jumpLatch[&human == game.player1.get() ? 0 : 1]; }

void Autopilot::steer(Player& human) {
    startThinking(human);
    Player* otherHuman = &human == game.player1.get() ? game.player2.get() : game.player1.get();
    if (otherHuman) watchFor(human, *otherHuman);
    for (int j = 0; j < game.bots->count; ++j) watchFor(human, *game.bots->entries[j].player);
    decideMoves(human, latchOf(human));
}
