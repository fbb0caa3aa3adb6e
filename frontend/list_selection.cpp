/*
 * Runs a screen that pages through a list one entry at a time and hands back the index accepted.
 * The index runs from 0 to list.count - 1, and list.count itself stands for the extra last entry
 * when there is one. Keys only change the index or end the screen; the functions at the end turn
 * that state into a result.
 */
#include "frontend/list_selection.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "frontend/own_entries.h"
#include "platform/key_codes.h"
#include "shell/game_state.h"
#include "shell/name_list.h"
#include "world/game_font.h"

namespace {

constexpr int nameX = 250;
constexpr int nameY = 100;
constexpr int previewX = 250;
constexpr int previewY = 250;
constexpr int titleY = 50;
constexpr int arrowY = 225;
constexpr int arrowGap = 20;
constexpr int glyphWidth = 20;
constexpr int stepWordY = 255;
constexpr int noteX = 20;
constexpr int firstNoteY = 292;
constexpr int noteGap = 21;
constexpr int noteLines = 6;
// Letters that fit on a note line with the same margin on both sides.
constexpr int noteLength = (MenuScreen::width - 2 * noteX) / GameFont::letterWidth;
constexpr int nextWordWidth = 4 * glyphWidth;  // "next" ends under "<"

}  // namespace

// The inner max keeps the upper bound at 0 for an empty list, as std::clamp needs bounds in order.
ListSelection::ListSelection(const NameList& list, int start, const char* title, const char* lastEntry,
                             std::vector<std::string> notes)
    : index(std::clamp(start, 0, std::max(list.count - 1, 0))),
      list(list),
      title(title),
      lastEntry(lastEntry),
      notes(std::move(notes)) {}

int ListSelection::entryCount() const { return list.count + (lastEntry ? 1 : 0); }

void ListSelection::drawEntries() {
    const int titleWidth = glyphWidth * static_cast<int>(std::strlen(title));
    // A title wider than the screen starts at column 0 instead of left of it.
    frame.drawText(title, std::max(0, (MenuScreen::width - titleWidth) / 2), titleY, 0);
    // The arrows stand beside the widest preview of the list, also on the extra entry, which has none.
    const int previewWidth = list.entries[0].preview->cellWidth;
    if (index < list.count) {
        const NameEntry& entry = list.entries[index];
        frame.drawText(entry.name.data(), nameX, nameY, 0);
        // The sprite belongs to the list's entry, so its position is set again before each draw.
        MenuSprite& preview = *entry.preview;
        preview.x = previewX;
        preview.y = previewY;
        preview.draw(frame.canvas, 1);
    } else {
        frame.drawText(lastEntry, nameX, nameY, 0);
    }
    // Left steps on to the next entry, which readers of "<" would not guess: the words say so.
    const int leftArrowX = previewX - arrowGap - glyphWidth;
    const int rightArrowX = previewX + previewWidth + arrowGap;
    frame.drawText("<", leftArrowX, arrowY, 1);
    // Lines up the right edges: "<" spans 210 to 230, so "next" starts at 150 and ends at 230.
    frame.drawText("next", leftArrowX + glyphWidth - nextWordWidth, stepWordY, 0);
    frame.drawText(">", rightArrowX, arrowY, 1);
    frame.drawText("previous", rightArrowX, stepWordY, 0);
    if (!game.gameFont) return;
    for (std::size_t line = 0; line < notes.size(); ++line) {
        game.gameFont->drawTextOn(frame.canvas, notes[line].c_str(), noteX, firstNoteY + noteGap * static_cast<int>(line));
    }
}

// Left steps on to the next entry and Right back, both wrapping round.
void ListSelection::handleKey(int code) {
    const int last = entryCount() - 1;
    if (code == vk::left) {
        // With three entries and an extra one, last is 3: Left from 3 goes to 0, and Right from 0
        // goes to 3.
        index = index >= last ? 0 : index + 1;
        MenuScreen::playMenuSound();
    } else if (code == vk::right) {
        index = index <= 0 ? last : index - 1;
        MenuScreen::playMenuSound();
    } else if (code == vk::space) {
        frame.done = true;
    } else if (code == vk::escape) {
        leftWithEscape = true;
        frame.done = true;
    }
}

std::optional<int> chooseFromList(const NameList& list, int start, const char* title, const char* lastEntry,
                                  std::vector<std::string> notes) {
    // Must come before the screen is made, since drawing reads entries[0]. It returns 0 even when
    // an extra entry was given.
    if (list.count <= 0) return 0;
    ListSelection screen(list, start, title, lastEntry, std::move(notes));
    runScreen(screen);
    // Checked first because index still holds the entry last shown, which Escape must not accept.
    if (screen.leftWithEscape) return std::nullopt;
    return screen.index;
}

std::optional<int> chooseLevel(int start) {
    return chooseFromList(*game.levelList, start, "level", nullptr,
                          leftOutLines(game.leftOutLevels, game.leftOutSkins, noteLength, noteLines));
}

int runListSelection(const NameList& list, int start, const char* title) {
    // On Escape start comes back as it was passed in, not brought into the list's range.
    return chooseFromList(list, start, title).value_or(start);
}
