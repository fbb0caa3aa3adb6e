#pragma once

#include "input/controls.h"

class Player;

// Turns a frame's actions into the player's ControlState: right beats left, a weapon change acts once per press.
void applyActions(Player& player, Actions actions);
// Samples the six keys into the player's ControlState.
void readControls(Player& player, const Controls& controls);
