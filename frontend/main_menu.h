#pragma once

#include "frontend/menu_screen.h"

// The root screen: new game, options, exit.
class MainMenu {
public:
    static constexpr int entryCount = 3;
    static constexpr int exitEntry = 2;

    void drawEntries();
    void handleKey(int code);
    // Black, four lines, shown once; then waits for Escape to be held down.
    void showCredits();

    MenuScreen frame{entryCount};
};

// The main menu until "exit", then the credits until Escape.
void runMainMenu();
