#pragma once

#include "frontend/menu_screen.h"

// Eighteen bot slots in three columns, then back, or accept: the level, then the match. Delete or
// Backspace empties a slot.
class BotRoster {
public:
    static constexpr int slotCount = 18;
    static constexpr int backEntry = 18;
    static constexpr int acceptEntry = 19;
    static constexpr int entryCount = 20;

    void drawEntries();
    void handleKey(int code);

    MenuScreen frame{entryCount};
    bool forLobby = false;  // from the host's lobby: accept goes back to it
};

void runBotRoster();
// The roster alone, for the host's lobby between matches: back or accept returns.
void editBotRoster();
