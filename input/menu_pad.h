#pragma once

#include "platform/pad_codes.h"

// Every pad in the menus: the d-pad or left stick as the arrow keys, A as Space, B as Escape.
class MenuPad {
public:
    // The next press as the key code it stands for.
    bool nextPress(int& code);
    // Whether a press read now stands for this key (the others are dropped).
    bool pressed(int key);
    // Whether any pad holds down a control that stands for this key (a held arrow repeats).
    bool holds(int key) const;
    // Drops the presses not read yet (the presses of a match are not meant for the menus).
    void forget();
};

// The key code a pad control stands for in the menus, or 0.
int menuKeyOf(int control);
