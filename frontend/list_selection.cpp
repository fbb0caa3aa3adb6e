#include "frontend/list_selection.h"

#include <algorithm>

#include "frontend/name_list.h"
#include "platform/key_codes.h"

namespace {

constexpr int nameX = 250;
constexpr int nameY = 100;
constexpr int previewX = 250;
constexpr int previewY = 250;

}  // namespace

ListSelection::ListSelection(const NameList& list, int start)
    : index(std::clamp(start, 0, std::max(list.count - 1, 0))), list(list) {}

void ListSelection::drawEntries() {
    const NameEntry& entry = list.entries[index];
    frame.drawText(entry.name.data(), nameX, nameY, 0);
    entry.preview->x = previewX;
    entry.preview->y = previewY;
    entry.preview->draw(frame.canvas, 1);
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

int runListSelection(const NameList& list, int start) {
    if (list.count <= 0) return 0;
    ListSelection screen(list, start);
    runScreen(screen);
    return screen.index;
}
