/*
 * Builds a match in the global game from a MatchStart and takes it apart again. enterMatch closes
 * the menu display, runs setUpMatch and opens the display at the size chosen there; leaveMatch
 * goes the other way. Set-up checks the start, takes over its settings, seeds the random sequence,
 * and then makes the level, the sounds, the humans and the bots in that order. A DynamicError on
 * the way leaves a partly built match, which abandonSetUp clears.
 */
#include "match/play_match.h"

#include <algorithm>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "input/input_devices.h"
#include "match/fighter_names.h"
#include "match/level_description.h"
#include "match/match_start.h"
#include "platform/dynamic_error.h"
#include "platform/pixel_console.h"
#include "shell/content_folder.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/name_list.h"
#include "shell/random.h"
#include "world/effect_list.h"
#include "world/item_set.h"
#include "world/level_map.h"
#include "world/particles.h"
#include "world/scoreboard.h"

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
    game.nightmare = game.skill == 3 ? 1 : 0;
    // A skill outside 0 to 3 leaves the target rate as it was.
    if (game.skill >= 0 && game.skill <= 3) game.targetRate = targetRateOfSkill(game.skill);
}

// A set-up that failed leaves the menus as they were: the menu music, nothing of the match, the menu display.
void abandonSetUp() {
    // Set-up first touches the music after making the sound bank. Without a bank the menu music
    // was not interrupted and needs no restart.
    if (game.soundBank) {
        stopMusic();
        startMusic(sound::menuMusic);
    }
    releaseMatchObjects();
    game.displayWidth = 640;
    game.displayHeight = 400;
    openDisplay();
}

}  // namespace

void loadLevelDescription(const std::string& path) {
    const LevelDescription level(path);
    game.levelMap = std::make_unique<LevelMap>(pathNamedIn(level.picturePath, path));
    game.items = std::make_unique<ItemSet>("base/effects/items.bmp");
    for (int i = 0; i < level.recordCount; ++i) {
        const ItemRecord& item = level.records[i];
        // Records are in pixels of the 512 x 384 picture, and the item set takes three times that:
        // a record at 100, 50 is added at 300, 150.
        game.items->add(item.x * 3, item.y * 3, item.kind, item.extra);
    }
    game.nextPlayerId = 0;
    game.arsenal = std::make_unique<Arsenal>("base/effects/weaps.bmp");
    game.effects = std::make_unique<EffectList>("base/effects/effect.bmp");
    game.particles = std::make_unique<Particles>();
    setTuning();
}

// The skill is clamped, so 2 gives 90, 7 gives 100 as 3 does, and -1 gives 70.
double targetRateOfSkill(int skill) { return 70.0 + 10.0 * std::clamp(skill, 0, 3); }

void releaseMatchObjects() {
    game.scoreboard.reset();
    game.soundBank.reset();
    // The squad is missing when set-up failed before making it. Resetting the other, possibly
    // empty pointers does nothing, so this function works on a match built only in part.
    if (game.bots) game.bots->releaseBots();
    game.bots.reset();
    for (auto& human : game.humans) human.reset();
    releaseLevelObjects();
    game.ownHuman = -1;
    game.networkHumans = 0;
}

void releaseLevelObjects() {
    game.levelMap.reset();
    game.items.reset();
    game.arsenal.reset();
    game.effects.reset();
    game.particles.reset();
}

// Describes a match at one keyboard: ownHuman keeps its -1, and there are one or two humans, never
// none. Only the settings are read; nothing in the game changes.
MatchStart matchStartFromSettings(unsigned seed) {
    MatchStart start;
    start.levelIndex = game.levelIndex;
    start.levelFile = entryFile(*game.levelList, game.levelIndex, "level");
    start.skill = game.skill;
    start.bloodAmount = game.bloodAmount;
    start.wormsMode = game.wormsMode;
    start.musicEnabled = game.musicEnabled;
    start.humanCount = game.twoPlayers == 1 ? 2 : 1;
    start.humanSkins[0] = entryFile(*game.skinList, game.skin1, "skin");
    if (game.twoPlayers == 1) start.humanSkins[1] = entryFile(*game.skinList, game.skin2, "skin");
    for (int slot = 0; slot < botSlotCount; ++slot) {
        const int skin = game.botSkins[slot];
        // A negative skin index means no bot. Its string stays empty, and setUpMatch skips it.
        if (skin >= 0) start.botSkins[slot] = entryFile(*game.skinList, skin, "skin");
    }
    start.seed = seed;
    return start;
}

namespace {

// A negative ownHuman means one keyboard, where no humans at all is allowed. A network match needs
// its own human among the count: ownHuman 2 with 2 humans is refused, and the message calls it
// human 3, counting from 1.
void checkHumans(const MatchStart& start) {
    const bool network = start.ownHuman >= 0;
    const int most = network ? maxHumans : localHumans;
    if (start.humanCount < 0 || start.humanCount > most) {
        throw platform::DynamicError("a match here holds at most " + std::to_string(most) + " humans, not " +
                                     std::to_string(start.humanCount));
    }
    if (network && start.ownHuman >= start.humanCount) {
        throw platform::DynamicError("this machine's human " + std::to_string(start.ownHuman + 1) +
                                     " is not among the " + std::to_string(start.humanCount));
    }
}

void makeHumans(const MatchStart& start, bool network) {
    if (network) {
        for (int i = 0; i < start.humanCount; ++i) {
            game.humans[i] = std::make_unique<Player>(start.humanSkins[i]);
            const std::string& name = start.humanNames[i];
            if (name.empty()) continue;
            // The tables and the HUD show the player's own name instead of the skin's.
            std::array<char, Player::nameCapacity>& shown = game.humans[i]->name;
            // std::string::copy writes no terminator. Clearing the array first and copying at most
            // size - 1 characters keeps a zero at the end, and a longer name is cut.
            shown.fill('\0');
            name.copy(shown.data(), shown.size() - 1);
        }
        return;
    }
    // A match without humans still makes player 1 first, so the bots keep the ids they have in the game.
    game.player1 = std::make_unique<Player>(start.humanSkins[0]);
    if (game.twoPlayers == 1) game.player2 = std::make_unique<Player>(start.humanSkins[1]);
}

}  // namespace

// The check runs before any setting is taken over, so a refused head count changes nothing in the
// game. Later failures do leave changes behind, and a direct caller has to release them as
// enterMatch does.
void setUpMatch(const MatchStart& start) {
    checkHumans(start);
    const bool network = start.ownHuman >= 0;
    // The settings the match reads during play are the start's.
    game.skill = start.skill;
    game.bloodAmount = start.bloodAmount;
    game.wormsMode = start.wormsMode;
    game.musicEnabled = start.musicEnabled;
    // Stays 0 for a network match even with two humans, so that the display is not split below.
    game.twoPlayers = !network && start.humanCount == 2 ? 1 : 0;
    game.ownHuman = start.ownHuman;
    game.networkHumans = network ? start.humanCount : 0;
    // Seeded before the level and the fighters are made, so that random numbers drawn while
    // building them also follow from the start.
    seedRandom(start.seed);
    loadLevelDescription(start.levelFile);
    game.soundBank = std::make_unique<SoundBank>();
    stopMusic();
    if (game.musicEnabled == 1) startMusic(sound::matchMusic);
    makeHumans(start, network);
    game.bots = std::make_unique<BotSquad>();
    // With one human the limit is min(18, 19) = 18 bots, with five it is min(18, 15) = 15.
    const int botLimit = network ? std::min(maxNetworkBots, maxNetworkFighters - start.humanCount) : botSlotCount;
    for (const std::string& skin : start.botSkins) {
        // Empty slots do not use up the limit; once it is reached, the remaining skins are passed
        // over.
        if (!skin.empty() && game.bots->count < botLimit) game.bots->addBot(skin);
    }
    if (start.humanCount == 0) game.player1.reset();
    numberSharedNames();
    const bool split = game.twoPlayers == 1;
    game.displayWidth = split ? 640 : 320;
    game.displayHeight = split ? 400 : 200;
}

void tearDownMatch() {
    // With music off there is none to stop, as set-up has already silenced the menu's. The menu
    // music starts while the sound bank still exists, since releaseMatchObjects frees it.
    if (game.musicEnabled == 1) stopMusic();
    startMusic(sound::menuMusic);
    releaseMatchObjects();
}

void enterMatch(const MatchStart& start) {
    closeDisplay();
    try {
        setUpMatch(start);
    } catch (const platform::DynamicError&) {
        // The menus are put back before the error goes on, so whoever catches it can already show
        // it on the menu display.
        abandonSetUp();
        throw;
    }
    openDisplay();
}

void leaveMatch() {
    closeDisplay();
    tearDownMatch();
    game.displayWidth = 640;
    game.displayHeight = 400;
    openDisplay();
    // The keys pressed during play, and the Space that left the final table, are not meant for the menu.
    platform::discardKeyPresses();
    game.devices->menuPad.forget();
}
