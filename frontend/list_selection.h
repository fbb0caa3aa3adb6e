#pragma once

#include "frontend/menu_screen.h"

class NameList;

// Shows one entry of a list at a time, its name and preview, under a title that says what is chosen and
// between arrows that say how to step; Space accepts the one on show.
class ListSelection {
public:
    // A start outside the list is brought to its nearest end.
    ListSelection(const NameList& list, int start, const char* title);

    void drawEntries();
    void handleKey(int code);

    MenuScreen frame{0};
    int index;

private:
    const NameList& list;
    const char* title;
};

// The accepted index; a list without entries gives 0 at once.
int runListSelection(const NameList& list, int start, const char* title);
