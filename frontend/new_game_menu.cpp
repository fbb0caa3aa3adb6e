#include "frontend/new_game_menu.h"

#include <optional>
#include <string>

#include "frontend/bot_roster.h"
#include "frontend/key_config.h"
#include "frontend/key_legend.h"
#include "frontend/list_selection.h"
#include "input/controls.h"
#include "input/input_devices.h"
#include "platform/key_codes.h"
#include "shell/game_state.h"

namespace {

struct EntryPlace {
    int x;
    int y;
};

constexpr EntryPlace places[NewGameMenu::entryCount] = {
    {200, 100}, {200, 200}, {200, 300}, {40, 370}, {300, 370}};

constexpr int legendX = 10;
constexpr int legendTop = 8;

// Skin first, keys second; Escape on the skin leaves both as they were.
void configurePlayer(int& skin, Controls& controls, int human) {
    const std::string skinTitle = std::string(playerNames[human]) + "'s skin";
    const std::optional<int> chosen = chooseFromList(*game.skinList, skin, skinTitle.c_str());
    if (!chosen) return;
    skin = *chosen;
    runKeyConfig(controls, human);
}

const char* entryText(int entry) {
    switch (entry) {
        case NewGameMenu::playersEntry:
            return game.twoPlayers == 0 ? "one player" : "two players";
        case NewGameMenu::playerOneEntry:
            return "configure player one";
        case NewGameMenu::playerTwoEntry:
            return "configure player two";
        case NewGameMenu::backEntry:
            return "back";
        default:
            return "accept";
    }
}

}  // namespace

void NewGameMenu::drawEntries() {
    drawKeyLegend(frame.canvas, legendX, legendTop);
    for (int i = 0; i < entryCount; ++i) frame.drawEntry(entryText(i), places[i].x, places[i].y, i);
}

void NewGameMenu::handleKey(int code) {
    if (frame.moveSelection(code) || frame.moveAcross(code, backEntry, acceptEntry)) return;
    if (code == vk::escape) frame.done = true;
    if (frame.selection == playersEntry) {
        if (code == vk::left) game.twoPlayers = 0;
        if (code == vk::right) game.twoPlayers = 1;
    }
    if (code != vk::space) return;
    switch (frame.selection) {
        case playerOneEntry:
            configurePlayer(game.skin1, *game.controls1, 0);
            break;
        case playerTwoEntry:
            configurePlayer(game.skin2, *game.controls2, 1);
            break;
        case backEntry:
            frame.done = true;
            break;
        case acceptEntry:
            runBotRoster();
            break;
    }
}

void runNewGameMenu() {
    NewGameMenu menu;
    runScreen(menu);
}
