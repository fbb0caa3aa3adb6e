#include "app/startup.h"

#include <algorithm>
#include <iostream>

#include "audio/sound_bank.h"
#include "frontend/main_menu.h"
#include "frontend/menu_font.h"
#include "frontend/new_game_menu.h"
#include "frontend/own_entries.h"
#include "input/controls.h"
#include "match/play_match.h"
#include "platform/dynamic_error.h"
#include "platform/process_end.h"
#include "platform/sound_library.h"
#include "replay/watch_replay.h"
#include "shell/content_folder.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "shell/name_list.h"
#include "shell/presentation_cache.h"
#include "world/game_font.h"

namespace {

constexpr int mixingRate = 44100;
constexpr int mixingChannels = 32;

// Over the defaults, once the lists are there to check the indices. A window asked for on the command line
// stays; a saved mode other than the one opened reopens the display, and a saved scaling is in force at once.
void readSavedSettings() {
    const int opened = game.windowed;
    game.settingsFile.load();
    if (opened == 1) game.windowed = 1;
    if (game.scaling) chooseScaling(*game.scaling);
    if (game.windowed != opened) {
        closeDisplay();
        openDisplay();
    }
}

}  // namespace

void setDefaultSettings() {
    game.twoPlayers = SettingDefaults::twoPlayers;
    game.wormsMode = SettingDefaults::wormsMode;
    game.nightmare = 0;
    game.bloodAmount = SettingDefaults::bloodAmount;
    game.skill = SettingDefaults::skill;
    game.musicEnabled = SettingDefaults::musicEnabled;
    game.controls1 = std::make_unique<Controls>();
    game.controls2 = std::make_unique<Controls>(playerTwoControls());
    game.skin1 = SettingDefaults::skin1;
    game.skin2 = SettingDefaults::skin2;
    game.levelIndex = SettingDefaults::levelIndex;
    game.botSkins.fill(-1);
    game.scaling.reset();
    game.playerName.clear();
    game.recentAddresses.fill("");
    game.network.lobby.clear();
}

void fitSkinChoicesToList() {
    const int last = game.skinList->count - 1;
    game.skin1 = std::min(game.skin1, last);
    game.skin2 = std::min(game.skin2, last);
}

void startUp() {
    game.menuFont = std::make_unique<MenuFont>("base/gfx/menu/police.bmp");
    game.screen = std::make_unique<Image>(320, 200);
    game.displayWidth = 640;
    game.displayHeight = 400;
    choosePresentation();
    openDisplay();
    platform::soundInit(mixingRate, mixingChannels);
    game.menuSound = platform::loadSample(contentPath(sound::menuSample));
    startMusic(sound::menuMusic);
    setDefaultSettings();
    game.skinList = std::make_unique<NameList>("base/skins/skins.txt", 50, 80);
    game.levelList = std::make_unique<NameList>("base/maps/maps.txt", 100, 100);
    game.leftOutSkins = addOwnEntries(*game.skinList, ownSkinsFolder(), OwnEntryKind::skin, std::cerr);
    game.leftOutLevels = addOwnEntries(*game.levelList, ownLevelsFolder(), OwnEntryKind::level, std::cerr);
    fitSkinChoicesToList();
    readSavedSettings();
    game.gameFont = std::make_unique<GameFont>("base/gfx/police.bmp", 21);
}

void shutDown() {
    // A quit in the middle of a match leaves its objects behind; they go first.
    releaseMatchObjects();
    saveChangedSettings();
    game.gameFont.reset();
    stopMusic();
    game.skinList.reset();
    game.levelList.reset();
    platform::freeSample(game.menuSound);
    game.menuSound = nullptr;
    platform::soundClose();
    game.musicStream = nullptr;
    closeDisplay();
    game.screen.reset();
    game.menuFont.reset();
}

int runGame() {
    platform::watchQuitSignals();
    try {
        startUp();
        // A machine told to join starts on the new game screen, its accept joining that address; the host
        // chooses the match in the menus.
        if (game.network.join.empty()) {
            runMainMenu();
        } else {
            game.network.joining = true;
            runNewGameMenu();
        }
        shutDown();
    } catch (const platform::DynamicError& error) {
        platform::reportError(error);
        return 1;
    } catch (const platform::QuitRequested&) {
        shutDown();
    }
    return 0;
}

int runReplay(const std::string& path) {
    platform::watchQuitSignals();
    int status = 0;
    try {
        startUp();
        watchReplay(path);
        shutDown();
    } catch (const platform::DynamicError& error) {
        platform::reportError(error);
        status = 1;
    } catch (const platform::QuitRequested&) {
        shutDown();
    }
    return status;
}
