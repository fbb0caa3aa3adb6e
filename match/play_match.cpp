#include "match/play_match.h"

#include <algorithm>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "frontend/name_list.h"
#include "match/frame_loop.h"
#include "match/level_description.h"
#include "platform/dynamic_error.h"
#include "platform/pixel_console.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "world/effect_list.h"
#include "world/item_set.h"
#include "world/level_map.h"
#include "world/particles.h"

namespace {

// The file of a list entry; an index outside the list is refused rather than read past its end.
std::string entryFile(const NameList& list, int index, const char* listName) {
    if (index < 0 || index >= list.count) {
        throw platform::DynamicError(std::string("there is no entry ") + std::to_string(index) + " in the " +
                                     listName + " list");
    }
    return list.entries[index].file.data();
}

void setTuning() {
    game.speedFactor = 3.0f;
    game.verticalFactor = 2.0f;
    game.matchOver = 0;
    game.nightmare = 0;
    switch (game.skill) {
        case 0: game.targetRate = 70.0; break;
        case 1: game.targetRate = 80.0; break;
        case 2: game.targetRate = 90.0; break;
        case 3:
            game.targetRate = 100.0;
            game.nightmare = 1;
            break;
        default: break;
    }
}

}  // namespace

void loadLevelDescription(const std::string& path) {
    const LevelDescription level(path);
    game.levelMap = std::make_unique<LevelMap>(level.picturePath);
    game.items = std::make_unique<ItemSet>("base/effects/items.bmp");
    for (int i = 0; i < level.recordCount; ++i) {
        const ItemRecord& item = level.records[i];
        game.items->add(item.x * 3, item.y * 3, item.kind, item.extra);
    }
    game.nextPlayerId = 0;
    game.arsenal = std::make_unique<Arsenal>("base/effects/weaps.bmp");
    game.effects = std::make_unique<EffectList>("base/effects/effect.bmp");
    game.particles = std::make_unique<Particles>();
    setTuning();
}

void releaseLevelObjects() {
    game.levelMap.reset();
    game.items.reset();
    game.arsenal.reset();
    game.effects.reset();
    game.particles.reset();
}

HumanSkins localHumans() {
    HumanSkins humans;
    humans.count = game.twoPlayers == 1 ? 2 : 1;
    humans.skins[0] = game.skin1;
    humans.skins[1] = game.skin2;
    return humans;
}

void setUpMatch() { setUpMatch(localHumans()); }

void setUpMatch(const HumanSkins& humans) {
    const bool network = game.ownHuman >= 0;
    loadLevelDescription(entryFile(*game.levelList, game.levelIndex, "level"));
    game.soundBank = std::make_unique<SoundBank>();
    stopMusic();
    if (game.musicEnabled == 1) startMusic(sound::matchMusic);
    if (network) game.networkHumans = humans.count;
    for (int i = 0; i < humans.count; ++i) {
        game.humans[i] = std::make_unique<Player>(entryFile(*game.skinList, humans.skins[i], "skin"));
    }
    game.bots = std::make_unique<BotSquad>();
    const int botLimit = network ? std::min(maxNetworkBots, maxNetworkFighters - humans.count) : botSlotCount;
    for (int slot = 0; slot < botSlotCount && game.bots->count < botLimit; ++slot) {
        const int skin = game.botSkins[slot];
        if (skin >= 0) game.bots->addBot(entryFile(*game.skinList, skin, "skin"));
    }
    const bool split = !network && game.twoPlayers == 1;
    game.displayWidth = split ? 640 : 320;
    game.displayHeight = split ? 400 : 200;
}

void tearDownMatch() {
    if (game.musicEnabled == 1) stopMusic();
    startMusic(sound::menuMusic);
    game.soundBank.reset();
    game.bots->releaseBots();
    game.bots.reset();
    for (auto& human : game.humans) human.reset();
    releaseLevelObjects();
}

void playMatch() {
    closeDisplay();
    setUpMatch();
    openDisplay();
    runFrameLoop();
    closeDisplay();
    tearDownMatch();
    game.displayWidth = 640;
    game.displayHeight = 400;
    openDisplay();
    // The keys pressed during play, and the Space that left the final table, are not meant for the menu.
    platform::discardKeyPresses();
}
