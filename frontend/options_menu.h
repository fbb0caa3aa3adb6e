#pragma once

#include "frontend/menu_screen.h"

// Skill, blood, worms mode, display mode, scaling and match music; Left turns a setting off (whole scaling),
// Right on (fill).
class OptionsMenu {
public:
    enum Entry { skillEntry, bloodEntry, wormsEntry, displayEntry, scalingEntry, musicEntry, okEntry, entryCount };

    void drawEntries();
    void handleKey(int code);

    MenuScreen frame{entryCount};

private:
    // on is 0 for Left and 1 for Right.
    void change(int on);
};

void runOptionsMenu();
