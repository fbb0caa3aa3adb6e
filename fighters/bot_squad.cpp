/*
 * Keeps the bots in slots 0 to count - 1 and runs each through a full frame before the next one
 * starts: think, move, pick up items, check hits. Later bots therefore see where earlier ones have
 * already moved.
 */
#include "fighters/bot_squad.h"

#include "fighters/arsenal.h"
#include "fighters/bot_rules.h"
#include "shell/game_state.h"
#include "world/item_set.h"

namespace {

constexpr int left = -1;

}  // namespace

void BotSquad::addBot(const std::string& skinFile) {
    // A full squad ignores the call without an error.
    if (count >= capacity) return;
    entries[count].player = std::make_unique<Player>(skinFile);
    entries[count].jumpLatch = 0;
    ++count;
}

void BotSquad::releaseBots() {
    for (int i = 0; i < count; ++i) entries[i].player.reset();
    count = 0;
}

void BotSquad::startBots() {
    for (int i = 0; i < count; ++i) {
        Player& bot = *entries[i].player;
        bot.spawn();
        // spawn resets the whole ControlState, so the direction is set after it.
        bot.control.direction = left;
        entries[i].jumpLatch = 0;
    }
}

void BotSquad::updateBots() {
    for (int i = 0; i < count; ++i) {
        Player& bot = *entries[i].player;
        think(i);
        bot.update();
        game.items->pickUp(bot);
        game.arsenal->checkHits(bot);
    }
}

// The bots share the arsenal's one sheet, so the last armed bot in slot order decides where it is
// left.
void BotSquad::placeBots() {
    for (int i = 0; i < count; ++i) entries[i].player->placeInView();
}

void BotSquad::drawBots() const {
    for (int i = 0; i < count; ++i) entries[i].player->draw();
}

void BotSquad::think(int index) {
    Player& bot = *entries[index].player;
    startThinking(bot);
    // A simulated match may run with bots only.
    for (int i = 0; i < game.humanCount(); ++i) {
        if (game.humans[i]) watchTarget(index, *game.humans[i]);
    }
    // At skills 2 and 3 a turn made for one target decides which side is fired at next, so the
    // order of targets matters.
    for (int j = 0; j < count; ++j) {
        if (j != index) watchTarget(index, *entries[j].player);
    }
    decideMoves(bot, entries[index].jumpLatch);
}

void BotSquad::watchTarget(int index, const Player& target) { watchFor(*entries[index].player, target); }
