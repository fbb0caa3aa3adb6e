/*
 * Shows the root menu and calls the chosen screen directly from the key handler, so that screen
 * runs to its end before the menu goes on. Choosing exit ends the loop, and the credits follow.
 */
#include "frontend/main_menu.h"

#include "frontend/new_game_menu.h"
#include "frontend/options_menu.h"
#include "frontend/replay_list_menu.h"
#include "input/input_devices.h"
#include "platform/key_codes.h"
#include "platform/pixel_console.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "world/game_font.h"

namespace {

struct MenuLine {
    const char* text;
    int x;
    int y;
};

constexpr MenuLine title = {"kelvo", 10, 50};
// The order has to match the cases in handleKey(), which go by position.
constexpr MenuLine entries[MainMenu::entryCount] = {
    {"new game", 260, 100}, {"options", 260, 200}, {"exit", 260, 300}};
// The second words all start at column 380.
// Small, under the entries: the replay list is a way in, not a fourth entry.
constexpr MenuLine replaysHint = {"r: replays", 270, 360};
// Counts on letter codes being consecutive: R is 17 after A.
constexpr int letterR = vk::letterA + ('R' - 'A');
constexpr MenuLine credits[] = {
    title, {"code     vemrik", 200, 100}, {"design   vemrik", 200, 200}, {"gfx      vemrik", 200, 300}};

}  // namespace

void MainMenu::drawEntries() {
    frame.drawText(title.text, title.x, title.y, 0);
    for (int i = 0; i < entryCount; ++i) frame.drawEntry(entries[i].text, entries[i].x, entries[i].y, i);
    game.gameFont->drawTextOn(frame.canvas, replaysHint.text, replaysHint.x, replaysHint.y);
}

void MainMenu::handleKey(int code) {
    // Handled ahead of the selection, so R works from any entry and leaves it where it was.
    if (code == letterR) {
        runReplayListMenu();
        return;
    }
    if (frame.moveSelection(code) || code != vk::space) return;
    switch (frame.selection) {
        case 0:
            runNewGameMenu();
            break;
        case 1:
            runOptionsMenu();
            break;
        case exitEntry:
            frame.done = true;
            break;
    }
}

void MainMenu::showCredits() {
    frame.canvas.clear();
    for (const MenuLine& line : credits) frame.drawText(line.text, line.x, line.y, 0);
    // The picture never changes, so it is presented once; the loop below only waits, a frame at a
    // time, for Escape from keyboard or pad.
    presentFrame(frame.canvas);
    FramePacer pacer(menuFrameRate);
    while (!platform::keyDown(vk::escape) && !game.devices->menuPad.pressed(vk::escape)) pacer.waitForNextFrame();
}

void runMainMenu() {
    MainMenu menu;
    runScreen(menu);
    menu.showCredits();
}
