#pragma once

#include <vector>

#include "frontend/menu_screen.h"
#include "replay/replay_list.h"

// The replays in the folder, newest first: Space watches the chosen one, Delete asks and deletes it, K keeps
// it, V saves it as a video into the data folder's videos/, Escape goes back.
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
    void saveChosenAsVideo();
    // The export's progress over the list; false when Escape stops it.
    bool showProgress(double done);

    double lastProgressShown = 0.0;
};

void runReplayListMenu();
