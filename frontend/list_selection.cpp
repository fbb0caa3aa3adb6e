#include "frontend/list_selection.h"

#include <algorithm>
#include <cstring>

#include "platform/key_codes.h"
#include "shell/name_list.h"

namespace {

constexpr int nameX = 250;
constexpr int nameY = 100;
constexpr int previewX = 250;
constexpr int previewY = 250;
constexpr int titleY = 50;
constexpr int arrowY = 225;
constexpr int arrowGap = 20;
constexpr int glyphWidth = 20;

}  // namespace

ListSelection::ListSelection(const NameList& list, int start, const char* title)
    : index(std::clamp(start, 0, std::max(list.count - 1, 0))), list(list), title(title) {}

void ListSelection::drawEntries() {
    const int titleWidth = glyphWidth * static_cast<int>(std::strlen(title));
    frame.drawText(title, std::max(0, (MenuScreen::width - titleWidth) / 2), titleY, 0);
    const NameEntry& entry = list.entries[index];
    frame.drawText(entry.name.data(), nameX, nameY, 0);
    MenuSprite& preview = *entry.preview;
    preview.x = previewX;
    preview.y = previewY;
    preview.draw(frame.canvas, 1);
    frame.drawText("<", previewX - arrowGap - glyphWidth, arrowY, 1);
    frame.drawText(">", previewX + preview.cellWidth + arrowGap, arrowY, 1);
}

// Left steps on to the next entry and Right back, both wrapping round.
void ListSelection::handleKey(int code) {
    const int last = list.count - 1;
    if (code == vk::left) {
        index = index >= last ? 0 : index + 1;
        MenuScreen::playMenuSound();
    } else if (code == vk::right) {
        index = index <= 0 ? last : index - 1;
        MenuScreen::playMenuSound();
    } else if (code == vk::space) {
        frame.done = true;
    }
}

int runListSelection(const NameList& list, int start, const char* title) {
    if (list.count <= 0) return 0;
    ListSelection screen(list, start, title);
    runScreen(screen);
    return screen.index;
}
