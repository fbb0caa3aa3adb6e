#pragma once

#include "frontend/menu_screen.h"

class Controls;

// Asks for a player's six keys one after the other; any key is taken.
class KeyConfig {
public:
    static constexpr int promptCount = 6;

    explicit KeyConfig(Controls& controls);

    void drawEntries();
    void handleKey(int code);

    MenuScreen frame{0};
    int prompt = 0;

private:
    Controls& controls;
};

void runKeyConfig(Controls& controls);
