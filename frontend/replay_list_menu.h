#pragma once

#include <vector>

#include "frontend/menu_screen.h"
#include "replay/replay_list.h"

// The replays in the folder, newest first: Space watches the chosen one, Delete asks and deletes it, K keeps
// it, Escape goes back.
class ReplayListMenu {
public:
    static constexpr int shownRows = 7;

    ReplayListMenu();

    void drawEntries();
    void handleKey(int code);

    MenuScreen frame{0};
    std::vector<ReplayListing> listings;
    bool askingToDelete = false;
    int firstShown = 0;

private:
    void readFolder();
    void drawListing(const ReplayListing& listing, int top, bool chosen);
    void watchChosen();
    void deleteChosen();
    void keepChosen();
};

void runReplayListMenu();
