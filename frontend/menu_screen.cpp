/*
 * Keeps the state of one menu frame: a canvas, a backdrop that scrolls behind it, the selected
 * entry and the key being repeated. runScreenFrame calls drawBackdrop first, since it overwrites
 * the whole canvas, then the screen's entries and the message or the keys, and present last. Keys
 * from keyboard and pads meet in nextKey, which turns both Enters into Space before a screen sees
 * them. The two move functions change the selection and report whether they used the key, so a
 * screen can chain them and stop at the first that did.
 */
#include "frontend/menu_screen.h"

#include "frontend/menu_font.h"
#include "input/input_devices.h"
#include "platform/key_codes.h"
#include "platform/pixel_console.h"
#include "platform/sound_library.h"
#include "platform/timer.h"
#include "shell/display.h"
#include "shell/game_state.h"

namespace {

constexpr const char* backdropPath = "base/gfx/menu/main.bmp";
constexpr int scrollStep = 3;
// Steps of 3 from 0 pass 636 and reach 639, the first value not below 638, and then start again at
// 0. The scroll thus stays under the width of 640, as blendBackdrop needs.
constexpr int scrollRestart = 638;

void blendRun(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, int bytes) {
    // The sum is worked out as int, so 255 + 255 gives 510 and halves to 255 without overflowing a
    // byte.
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>((a[i] + b[i]) >> 1);
}

}  // namespace

MenuScreen::MenuScreen(int entryCount, bool repeatsArrows)
    : canvas(width, height),
      background(width, height, backdropPath),
      entryCount(entryCount),
      pacer(menuFrameRate),
      repeatsArrows(repeatsArrows) {}

void blendBackdrop(const Image& background, int scroll, Image& canvas) {
    // Columns x < width - scroll meet column x + scroll; the rest wrap round to x + scroll - width.
    const int w = background.width;
    // With scroll 3 the split is 637: columns 0 to 636 blend with 3 to 639, and columns 637 to 639
    // with 0 to 2. Offsets are tripled because a pixel takes three bytes.
    const int split = w - scroll;
    for (int y = 0; y < background.height; ++y) {
        const std::uint8_t* row = background.bytes.get() + 3 * static_cast<std::size_t>(w) * y;
        std::uint8_t* out = canvas.bytes.get() + 3 * static_cast<std::size_t>(w) * y;
        blendRun(row, row + 3 * scroll, out, 3 * split);
        blendRun(row + 3 * split, row, out + 3 * split, 3 * scroll);
    }
}

void MenuScreen::drawBackdrop() { blendBackdrop(background, scroll, canvas); }

void MenuScreen::drawEntry(const char* text, int x, int y, int index) {
    drawText(text, x, y, index == selection ? 1 : 0);
}

void MenuScreen::drawText(const char* text, int x, int y, int highlighted) {
    game.menuFont->drawText(text, x, y, canvas, highlighted);
}

bool MenuScreen::nextKey(int& code) {
    MenuPad& pads = game.devices->menuPad;
    // The keyboard is asked first; a pad's press is taken only when no key waits, so it is still
    // there for the next call.
    if (nextKeyboardKey(code) || pads.nextPress(code)) {
        code = menuKey(code);
        repeat.pressed(code, platform::nowSeconds());
        return true;
    }
    if (!repeatsArrows || repeat.key() == 0) return false;
    const bool held = platform::keyDown(repeat.key()) || pads.holds(repeat.key());
    // A repeat that is not due comes back as 0, which ends the caller's loop for this frame.
    code = repeat.due(platform::nowSeconds(), held);
    return code != 0;
}

bool MenuScreen::nextKeyboardKey(int& code) {
    if (!platform::console().keyWaiting()) return false;
    code = platform::console().readKey();
    return true;
}

int menuKey(int code) { return code == vk::enter ? vk::space : code; }

void followPads() { game.devices->follow(game.twoPlayers == 1 ? 2 : 1); }

bool MenuScreen::moveSelection(int code) {
    if (code == vk::up) {
        selection = selection <= 0 ? entryCount - 1 : selection - 1;
    } else if (code == vk::down) {
        selection = selection >= entryCount - 1 ? 0 : selection + 1;
    } else {
        return false;
    }
    playMenuSound();
    return true;
}

bool MenuScreen::moveAcross(int code, int backEntry, int acceptEntry) {
    if (code != vk::left && code != vk::right) return false;
    // Left on back or Right on accept still counts as used, silently, so the caller does not act
    // on the key a second time.
    if (selection != backEntry && selection != acceptEntry) return false;
    const int wanted = code == vk::left ? backEntry : acceptEntry;
    if (selection != wanted) playMenuSound();
    selection = wanted;
    return true;
}

bool MenuScreen::showMessage() {
    MenuMessage& message = game.menuMessage;
    if (!message.showing(platform::nowSeconds())) return false;
    message.draw(*game.menuFont, canvas);
    int code = 0;
    // Takes at most one key in the frame; others that wait are left for the frames after the
    // message.
    if (nextKey(code)) message.dismiss();
    return true;
}

void MenuScreen::playMenuSound() { platform::playSound(platform::anyFreeChannel, game.menuSound); }

void MenuScreen::present() {
    presentFrame(canvas);
    pacer.waitForNextFrame();
    scroll = scroll >= scrollRestart ? 0 : scroll + scrollStep;
}
