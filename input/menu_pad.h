#pragma once

#include "platform/pad_codes.h"

// Every pad in the menus: the d-pad or left stick as the arrow keys, A as Space, B as Escape. A direction
// held down repeats like a held arrow key.
class MenuPad {
public:
    static constexpr double repeatDelay = 0.4;
    static constexpr double repeatInterval = 0.08;

    // The next press as the key code it stands for.
    bool nextPress(int& code);
    // Whether a press read now stands for this key (the others are dropped).
    bool pressed(int key);
    // Drops the presses not read yet and the held direction (a new screen starts from a quiet pad).
    void forget();

private:
    bool repeatHeld(int& code);

    int heldPad = -1;
    int heldControl = pad::none;
    int heldCode = 0;
    double nextRepeat = 0.0;
};

// The key code a pad control stands for in the menus, or 0.
int menuKeyOf(int control);
