#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/menu_screen.h"

class NameList;

// Shows one entry of a list at a time, its name and preview, under a title that says what is chosen and
// between arrows that say which way each key steps; Space accepts the one on show, Escape leaves without
// choosing. An extra last entry without a preview (a bot slot's "empty") may follow the list's own.
class ListSelection {
public:
    // A start outside the list is brought to its nearest end. Notes, if any, stand in small text under the
    // preview (the level list's own levels and skins left out).
    ListSelection(const NameList& list, int start, const char* title, const char* lastEntry = nullptr,
                  std::vector<std::string> notes = {});

    void drawEntries();
    void handleKey(int code);

    MenuScreen frame{0};
    int index;
    bool leftWithEscape = false;

private:
    int entryCount() const;

    const NameList& list;
    const char* title;
    const char* lastEntry;
    std::vector<std::string> notes;
};

// The accepted index (the list's count for the extra last entry), or nothing when left with Escape; a
// list without entries gives 0 at once.
std::optional<int> chooseFromList(const NameList& list, int start, const char* title,
                                  const char* lastEntry = nullptr, std::vector<std::string> notes = {});
// The level list, with what was left out of the player's own levels and skins under it.
std::optional<int> chooseLevel(int start);
// The accepted index, or start when left with Escape.
int runListSelection(const NameList& list, int start, const char* title);
