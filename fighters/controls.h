#pragma once

#include "platform/key_codes.h"

class Player;

// One human's six key bindings, as virtual-key codes.
class Controls {
public:
    int jump = vk::numpad8;
    int left = vk::numpad4;
    int right = vk::numpad6;
    int weaponUp = vk::home;
    int weaponDown = vk::end;
    int fire = vk::insert;
};

// Samples the six keys into the player's ControlState.
void readControls(Player& player, const Controls& controls);
