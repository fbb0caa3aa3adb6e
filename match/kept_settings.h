#pragma once

#include "shell/game_state.h"

// A match set up from a start that is not the player's own (a replay, a network host's) takes that start's
// settings into the game; the player's own are back once this goes.
class KeptSettings {
public:
    KeptSettings()
        : skill(game.skill),
          blood(game.bloodAmount),
          worms(game.wormsMode),
          music(game.musicEnabled),
          twoPlayers(game.twoPlayers),
          paced(game.pacedFrames) {}
    ~KeptSettings() {
        game.skill = skill;
        game.bloodAmount = blood;
        game.wormsMode = worms;
        game.musicEnabled = music;
        game.twoPlayers = twoPlayers;
        game.pacedFrames = paced;
    }
    KeptSettings(const KeptSettings&) = delete;
    KeptSettings& operator=(const KeptSettings&) = delete;

private:
    int skill, blood, worms, music, twoPlayers;
    bool paced;
};
