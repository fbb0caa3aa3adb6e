#pragma once

#include "shell/kept_fields.h"

// A match set up from a start that is not the player's own (a replay, a network host's) takes that start's
// settings into the game; the player's own are back once this goes.
using KeptSettings = KeptFields<&GameState::skill, &GameState::bloodAmount, &GameState::wormsMode,
                                &GameState::musicEnabled, &GameState::twoPlayers, &GameState::pacedFrames>;
