#pragma once

#include <array>
#include <string>

#include "shell/game_state.h"

// Everything a match is made from besides its frames: the level, every setting the match reads, the skins of
// the roster and the seed of the random sequence. A match is a function of this and of its frames' input.
struct MatchStart {
    int levelIndex = 0;     // the level list entry it was chosen by
    std::string levelFile;  // that entry's level description file
    int skill = SettingDefaults::skill;
    int bloodAmount = SettingDefaults::bloodAmount;
    int wormsMode = SettingDefaults::wormsMode;
    int musicEnabled = SettingDefaults::musicEnabled;
    int humanCount = 1;  // 1 or 2 at one keyboard; 0 in headless runs (bots only); up to 8 networked
    std::array<std::string, maxHumans> humanSkins;   // skin files of the humans in slot order
    std::array<std::string, maxHumans> humanNames;   // a network match: the players' names; empty: the skin's
    std::array<std::string, botSlotCount> botSkins;  // skin file of each bot slot; empty: no bot there
    unsigned seed = 1;
    int ownHuman = -1;  // a network match: the human this machine shows and hears; -1 at one keyboard
};

// The start the menus have chosen, with this seed. Throws DynamicError for an index outside its list.
MatchStart matchStartFromSettings(unsigned seed);
