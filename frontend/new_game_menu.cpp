/*
 * Lets the player choose how to play and set up the people at this machine, then leads on to the
 * bot roster or to joining a game. The mode is not stored by itself: currentMode derives it from
 * the two network flags and the player count, and chooseMode writes them back. The entries' texts
 * and what the third one does follow from that mode in every frame. Accepting runs the next screen
 * inside this one, so the menu is here again when that screen returns.
 */
#include "frontend/new_game_menu.h"

#include <algorithm>
#include <optional>
#include <string>

#include "frontend/bot_roster.h"
#include "frontend/join_screen.h"
#include "frontend/key_config.h"
#include "frontend/key_legend.h"
#include "frontend/list_selection.h"
#include "frontend/network_lobby.h"
#include "frontend/text_field.h"
#include "input/controls.h"
#include "input/input_devices.h"
#include "platform/key_codes.h"
#include "shell/game_state.h"

namespace {

struct EntryPlace {
    int x;
    int y;
};

// Indexed by NewGameMenu::Entry, so the order must match the enum: players, player one, player
// two, back, accept.
constexpr EntryPlace places[NewGameMenu::entryCount] = {
    {200, 100}, {200, 200}, {200, 300}, {40, 370}, {300, 370}};

constexpr int legendX = 10;
constexpr int legendTop = 8;

// Skin first, keys second; Escape on the skin leaves both as they were.
void configurePlayer(int& skin, Controls& controls, int human) {
    const std::string skinTitle = std::string(playerNames[human]) + "'s skin";
    const std::optional<int> chosen = chooseFromList(*game.skinList, skin, skinTitle.c_str());
    // Returns before the skin is written and before the key screen opens.
    if (!chosen) return;
    skin = *chosen;
    runKeyConfig(controls, human);
}

// What the first entry steps through with Left and Right.
enum Mode { onePlayer, twoPlayers, hostGame, joinGame, modeCount };
// In the order of Mode, which also sets the order of stepping.
constexpr const char* modeNames[modeCount] = {"one player", "two players", "host a network game",
                                              "join a network game"};

Mode currentMode() {
    // Hosting wins if both flags are set.
    if (game.network.host) return hostGame;
    if (game.network.joining) return joinGame;
    return game.twoPlayers == 1 ? twoPlayers : onePlayer;
}

void chooseMode(Mode mode) {
    game.network.host = mode == hostGame;
    game.network.joining = mode == joinGame;
    // The network modes leave the player count as it was. Choosing two players and then hosting
    // keeps a count for two.
    if (mode == onePlayer || mode == twoPlayers) game.twoPlayers = mode == twoPlayers ? 1 : 0;
}

// A build without network play (the browser's) offers only the modes at this keyboard.
#ifdef KELVO_WITHOUT_NETWORK
constexpr Mode lastMode = twoPlayers;
#else
// The upper end of the clamp in handleKey, so modes after it cannot be reached by stepping.
constexpr Mode lastMode = joinGame;
#endif

bool networkMode() { return currentMode() == hostGame || currentMode() == joinGame; }

std::string entryText(int entry) {
    switch (entry) {
        case NewGameMenu::playersEntry:
            return modeNames[currentMode()];
        case NewGameMenu::playerOneEntry:
            return networkMode() ? "configure player" : "configure player one";
        case NewGameMenu::playerTwoEntry:
            // Built afresh for each frame, so a changed name or skin shows at once; this is why
            // the function returns a string and not a pointer.
            return networkMode() ? "name  " + ownPlayerName() : "configure player two";
        case NewGameMenu::backEntry:
            return "back";
        default:
            return "accept";
    }
}

}  // namespace

void NewGameMenu::drawEntries() {
    drawKeyLegend(frame.canvas, legendX, legendTop);
    for (int i = 0; i < entryCount; ++i) frame.drawEntry(entryText(i).c_str(), places[i].x, places[i].y, i);
}

void NewGameMenu::handleKey(int code) {
    // Must come first: Left and Right on back or accept are used up here, and on the other entries
    // they fall through to the mode step.
    if (frame.moveSelection(code) || frame.moveAcross(code, backEntry, acceptEntry)) return;
    if (code == vk::escape) frame.done = true;
    if (frame.selection == playersEntry && (code == vk::left || code == vk::right)) {
        const int step = code == vk::left ? -1 : 1;
        // Stops at the ends instead of wrapping: from hosting (2) Right gives joining (3), and
        // Right again stays at 3.
        chooseMode(static_cast<Mode>(std::clamp(currentMode() + step, 0, static_cast<int>(lastMode))));
    }
    if (code != vk::space) return;
    switch (frame.selection) {
        case playerOneEntry:
            configurePlayer(game.skin1, *game.controls1, 0);
            break;
        case playerTwoEntry:
            if (networkMode()) {
                // A copy is edited and stored only when the field reports true, so a cancelled
                // edit does not turn the name taken from the skin into a set one.
                std::string name = ownPlayerName();
                if (runTextField(nameField, name)) game.playerName = name;
            } else {
                configurePlayer(game.skin2, *game.controls2, 1);
            }
            break;
        case backEntry:
            frame.done = true;
            break;
        case acceptEntry:
            accept();
            break;
    }
}

void NewGameMenu::accept() {
    if (currentMode() != joinGame) {
        runBotRoster();
    } else if (!game.network.join.empty()) {
        // The address the command line gave is joined once; after that the list offers the games.
        const std::string address = game.network.join;
        // The address was copied above, since clearing the setting first would otherwise empty the
        // text that the lobby is given.
        game.network.join.clear();
        runJoinLobby(address);
    } else {
        runJoinScreen();
    }
}

void runNewGameMenu() {
    NewGameMenu menu;
    runScreen(menu);
}
