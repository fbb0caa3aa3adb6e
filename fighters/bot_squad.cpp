#include "fighters/bot_squad.h"

#include "fighters/arsenal.h"
#include "shell/game_state.h"
#include "shell/random.h"
#include "world/item_set.h"

namespace {

constexpr int left = -1;
constexpr int right = +1;

bool runsFromWhatItSees() { return game.skill == 2 || game.skill == 3; }

// One side of the obstacle cycle: jump at a blocked side, and once the jump is spent maybe turn away.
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

void chooseWeapon(Player& bot) {
    Inventory& inv = bot.inventory;
    const auto& weapons = game.arsenal->weapons;
    for (int w = 0; w < weaponCount; ++w) {
        if (inv.weaponsOwned[w] && inv.ammo[weapons[w].ammoKind] >= weapons[w].ammoPerShot) inv.weapon = w;
    }
}

}  // namespace

void BotSquad::addBot(const std::string& skinFile) {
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

void BotSquad::drawBots() {
    for (int i = 0; i < count; ++i) entries[i].player->draw();
}

void BotSquad::think(int index) {
    Player& bot = *entries[index].player;
    ControlState& c = bot.control;
    int& latch = entries[index].jumpLatch;

    c.vertical = 0;
    c.weaponChange = 0;
    c.firing = 0;
    bot.sprite.x = static_cast<int>(bot.x);
    bot.sprite.y = static_cast<int>(bot.y);

    // A simulated match may run with bots only.
    if (game.player1) watchTarget(index, *game.player1);
    if (game.twoPlayers == 1 && game.player2) watchTarget(index, *game.player2);
    for (int j = 0; j < count; ++j) {
        if (j != index) watchTarget(index, *entries[j].player);
    }

    if (c.direction == 0) c.direction = left;
    if (c.direction == left) handleObstacle(c, latch, bot.sprite.touchesTerrain(TerrainSide::Left), right);
    if (c.direction == right) handleObstacle(c, latch, bot.sprite.touchesTerrain(TerrainSide::Right), left);
    if (randomBelow(200) > 195) c.vertical = 1;
    if (randomBelow(200) > 195) c.direction = -c.direction;
    chooseWeapon(bot);
}

void BotSquad::watchTarget(int index, const Player& target) {
    const Player& bot = *entries[index].player;
    ControlState& c = entries[index].player->control;
    const bool level = bot.y - 50 < target.y && target.y < bot.y + 50;
    if (!level) return;
    if (bot.x + 25 < target.x && target.x < bot.x + 250) {
        if (c.direction == right) {
            c.firing = 1;
        } else if (runsFromWhatItSees()) {
            c.direction = left;
        }
    }
    if (bot.x - 250 < target.x && target.x < bot.x - 5) {
        if (c.direction == left) {
            c.firing = 1;
        } else if (runsFromWhatItSees()) {
            c.direction = right;
        }
    }
}
