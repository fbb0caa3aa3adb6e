/*
 * Turns key presses into a selection, a question or an outcome, and draws the result over the held
 * view. handleKey only reports that the match resumes or ends; acting on it is left to the caller.
 * draw does not look at showingKeys, so the caller has to ask showsKeys for the key card.
 */
#include "match/pause_menu.h"

#include "platform/key_codes.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "world/game_font.h"

namespace {

constexpr int boxLeft = 40;
constexpr int boxRight = 290;
constexpr int boxTop = 76;
constexpr int boxBottom = 150;
constexpr int entryX = 120;
constexpr int firstEntryY = 100;
constexpr int entryGap = 21;
constexpr int questionX = 50;

constexpr const char* entryTexts[PauseMenu::entryCount] = {"  resume", "  keys", "  end match"};
constexpr const char* selectedTexts[PauseMenu::entryCount] = {"> resume", "> keys", "> end match"};

// Quarter brightness behind the entries, so they read over any ground.
void darkenBox(Image& view) {
    // Right and bottom edges are excluded: 250 pixels on 74 rows. In a 320 wide view the first row
    // starts at byte 3 * (320 * 76 + 40) = 73080. Nothing is clipped, so the view must reach at
    // least 290 x 150.
    for (int y = boxTop; y < boxBottom; ++y) {
        std::uint8_t* row = view.bytes.get() + 3 * (static_cast<std::size_t>(view.width) * y + boxLeft);
        for (int i = 0; i < 3 * (boxRight - boxLeft); ++i) row[i] = static_cast<std::uint8_t>(row[i] >> 2);
    }
}

}  // namespace

void PauseMenu::open() {
    selection = resumeEntry;
    askingEnd = false;
    showingKeys = false;
}

PauseMenu::Outcome PauseMenu::handleKey(int code) {
    // Whichever key closes the key card is used up by that: Escape here does not also resume the
    // match.
    if (showingKeys) {
        showingKeys = false;
        return Outcome::stays;
    }
    // Other keys leave the question standing. After Escape the selection is still on "end match".
    if (askingEnd) {
        if (code == vk::space) return Outcome::endsMatch;
        if (code == vk::escape) askingEnd = false;
        return Outcome::stays;
    }
    // Wraps at both ends: Up from entry 0 goes to 2, Down from 2 to 0.
    if (code == vk::up) selection = selection == 0 ? entryCount - 1 : selection - 1;
    if (code == vk::down) selection = selection == entryCount - 1 ? 0 : selection + 1;
    if (code == vk::escape) return Outcome::resumes;
    if (code != vk::space) return Outcome::stays;
    switch (selection) {
        case resumeEntry:
            return Outcome::resumes;
        case keysEntry:
            showingKeys = true;
            return Outcome::stays;
        default:
            askingEnd = true;
            return Outcome::stays;
    }
}

void PauseMenu::draw(Image& view) const {
    darkenBox(view);
    const GameFont& font = *game.gameFont;
    if (askingEnd) {
        font.drawTextOn(view, "end the match?", questionX, firstEntryY);
        font.drawTextOn(view, "space: yes, escape: no", questionX, firstEntryY + entryGap);
        return;
    }
    for (int entry = 0; entry < entryCount; ++entry) {
        // Both forms start with two characters, a marker or blanks. Drawing two letters left of
        // entryX keeps the words in place as the selection moves.
        const char* text = entry == selection ? selectedTexts[entry] : entryTexts[entry];
        font.drawTextOn(view, text, entryX - 2 * GameFont::letterWidth, firstEntryY + entryGap * entry);
    }
}
