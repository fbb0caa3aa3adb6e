#pragma once

#include "frontend/menu_screen.h"

// One or two players at this keyboard, or hosting or joining a network game; each player's skin and keys
// (and for a network game the player's name), then on to the bot roster or the games to join.
class NewGameMenu {
public:
    enum Entry { playersEntry, playerOneEntry, playerTwoEntry, backEntry, acceptEntry, entryCount };

    void drawEntries();
    void handleKey(int code);
    void accept();

    MenuScreen frame{entryCount};
};

void runNewGameMenu();
