#pragma once

#include "frontend/menu_screen.h"

class Controls;

// Asks for a player's six keys one after the other, showing whose they are and the key bound now. Any key
// is taken except those the match keeps for itself, which are refused with a note saying why. The first
// answer chooses the device: a key the keyboard, a pad's button, stick direction or trigger that pad; the
// later answers come from it.
class KeyConfig {
public:
    static constexpr int promptCount = 6;

    // human: 0 for player one, 1 for player two.
    KeyConfig(Controls& controls, int human);

    void drawEntries();
    void handleKey(int code);
    void handlePadPress(const platform::PadPress& press);

    MenuScreen frame{0, false};
    int prompt = 0;
    const char* refusal = nullptr;  // why the last key was refused, until one is taken

private:
    void advance();

    Controls& controls;
    int human;
};

void runKeyConfig(Controls& controls, int human);
