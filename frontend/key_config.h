#pragma once

#include "frontend/menu_screen.h"

class Controls;

// Asks for a player's six controls one after the other. The first answer chooses the device: a key the
// keyboard, a pad's button, stick direction or trigger that pad; the later answers come from it.
class KeyConfig {
public:
    static constexpr int promptCount = 6;

    KeyConfig(Controls& controls, int human);

    void drawEntries();
    void handleKey(int code);
    void handlePadPress(const platform::PadPress& press);

    MenuScreen frame{0};
    int prompt = 0;

private:
    void advance();

    Controls& controls;
    int human;
};

void runKeyConfig(Controls& controls, int human);
