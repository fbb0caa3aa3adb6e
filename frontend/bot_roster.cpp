/*
 * Runs a menu in which each bot slot gets a skin or stays empty, and from which a match can be
 * started. Choices go straight into game.botSkins, where -1 means empty, so they outlive the
 * screen and leaving it undoes nothing. Slots come first among the entries, so a selection below
 * slotCount is also a slot number.
 */
#include "frontend/bot_roster.h"

#include <optional>
#include <string>

#include "frontend/list_selection.h"
#include "frontend/network_lobby.h"
#include "platform/key_codes.h"
#include "replay/recorded_match.h"
#include "shell/game_state.h"
#include "shell/name_list.h"

namespace {

constexpr int slotsPerColumn = 6;
constexpr int columnX[] = {40, 250, 450};
constexpr int firstSlotY = 55;
constexpr int slotGap = 52;

const char* slotText(int slot) {
    const int skin = game.botSkins[slot];
    if (skin < 0 || skin >= game.skinList->count) return "empty";
    return game.skinList->entries[skin].name.data();
}

// The skin list ends with "empty" here, which empties the slot.
void chooseSlotSkin(int slot) {
    int& skin = game.botSkins[slot];
    const std::string title = "bot " + std::to_string(slot + 1) + "'s skin";
    const std::optional<int> chosen = chooseFromList(*game.skinList, skin >= 0 ? skin : 0, title.c_str(), "empty");
    // With four skins, 0 to 3 pick one and 4 is the added "empty", stored as -1. No choice leaves
    // the slot unchanged.
    if (chosen) skin = *chosen < game.skinList->count ? *chosen : -1;
}

bool emptiesSlot(int code) { return code == vk::del || code == vk::backspace; }

}  // namespace

void BotRoster::drawEntries() {
    for (int slot = 0; slot < slotCount; ++slot) {
        // Slots fill a column downwards: slot 7 lands in column 1, row 1, at x 250 and y 107.
        // Three columns of six leave room for at most 18 slots.
        const int x = columnX[slot / slotsPerColumn];
        const int y = firstSlotY + slotGap * (slot % slotsPerColumn);
        frame.drawEntry(slotText(slot), x, y, slot);
    }
    frame.drawEntry("back", 40, 370, backEntry);
    frame.drawEntry("accept", 300, 370, acceptEntry);
}

void BotRoster::handleKey(int code) {
    if (frame.moveSelection(code) || frame.moveAcross(code, backEntry, acceptEntry)) return;
    if (code == vk::escape) frame.done = true;
    if (emptiesSlot(code) && frame.selection < slotCount && game.botSkins[frame.selection] >= 0) {
        game.botSkins[frame.selection] = -1;
        MenuScreen::playMenuSound();
    }
    if (code != vk::space) return;
    if (frame.selection < slotCount) {
        chooseSlotSkin(frame.selection);
    } else if (frame.selection == backEntry || forLobby) {
        // For a lobby, accept closes the roster just as back does, without asking for a level or
        // starting a match.
        frame.done = true;
    } else {
        const std::optional<int> level = chooseLevel(game.levelIndex);
        // Without a chosen level the roster stays open and levelIndex keeps its value.
        if (!level) return;
        game.levelIndex = *level;
        // Neither branch sets done, so the roster is still open when the lobby or the match
        // returns.
        if (game.network.host) {
            runHostLobby();
        } else {
            playRecordedMatch();
        }
    }
}

void runBotRoster() {
    BotRoster roster;
    runScreen(roster);
}

void editBotRoster() {
    BotRoster roster;
    roster.forLobby = true;
    runScreen(roster);
}
