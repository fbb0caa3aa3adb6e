#pragma once

#include <string>

#include "frontend/menu_screen.h"

class Controls;

// Asks for a player's six keys one after the other, showing whose they are and the key bound now. Any key
// is taken except those the match keeps for itself, which are refused with a note saying why.
class KeyConfig {
public:
    static constexpr int promptCount = 6;

    // player: "player one" or "player two".
    KeyConfig(Controls& controls, const char* player);

    void drawEntries();
    void handleKey(int code);

    MenuScreen frame{0, false};
    int prompt = 0;
    const char* refusal = nullptr;  // why the last key was refused, until one is taken

private:
    Controls& controls;
    std::string heading;
};

void runKeyConfig(Controls& controls, const char* player);
