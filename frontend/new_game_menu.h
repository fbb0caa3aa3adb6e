#pragma once

#include "frontend/menu_screen.h"

// One or two players, each player's skin and keys, then on to the bot roster.
class NewGameMenu {
public:
    enum Entry { playersEntry, playerOneEntry, playerTwoEntry, backEntry, acceptEntry, entryCount };

    void drawEntries();
    void handleKey(int code);

    MenuScreen frame{entryCount};
};

void runNewGameMenu();
