#pragma once

#include "frontend/key_repeat.h"
#include "platform/gamepads.h"
#include "settings/settings_file.h"
#include "shell/frame_pacer.h"
#include "shell/image.h"

// The frame every menu screen shares: the scrolling backdrop, its entries, its keys and the present.
// A screen class holds one as `frame` and offers drawEntries() and handleKey(code) to runScreenFrame.
class MenuScreen {
public:
    static constexpr int width = 640;
    static constexpr int height = 400;

    // Loads its own copy of the backdrop. Throws DynamicError naming the picture when it cannot be loaded.
    // A screen that takes any key as it is (the key configuration) does not repeat held arrows.
    explicit MenuScreen(int entryCount, bool repeatsArrows = true);

    // The backdrop blended half and half with a copy of itself shifted left by `scroll`.
    void drawBackdrop();
    // An entry, highlighted when it is the selected one.
    void drawEntry(const char* text, int x, int y, int index);
    void drawText(const char* text, int x, int y, int highlighted);

    // The next waiting press of this frame, if any (a key, or a pad's press as the key it stands for), and
    // then a held arrow's repeat when one is due, whether the arrow is held on the keyboard or on a pad.
    // Enter and keypad Enter come as Space.
    bool nextKey(int& code);
    bool nextKeyboardKey(int& code);
    // Up and Down move the selection round the entries with the menu sample; false for other keys.
    bool moveSelection(int code);
    // On "back" or "accept", side by side, Left selects back and Right accept; false for other keys and
    // entries.
    bool moveAcross(int code, int backEntry, int acceptEntry);
    static void playMenuSound();
    // Draws the menus' message while it shows; the first key pressed meanwhile only puts it away. True
    // while it shows, so the screen takes no keys in that frame.
    bool showMessage();

    // Shows the canvas, waits out the frame's time slot and moves the backdrop on.
    void present();

    Image canvas;
    Image background;
    int scroll = 0;
    int selection = 0;
    int entryCount;
    bool done = false;

private:
    FramePacer pacer;
    bool repeatsArrows;
    KeyRepeat repeat;
};

// The key a menu acts on for a pressed key: Space for either Enter, else the key itself.
int menuKey(int code);

// Writes the blend of `background` and its copy shifted left by `scroll` (0..639, wrapping) into canvas.
void blendBackdrop(const Image& background, int scroll, Image& canvas);

// Pads plugged in or pulled out since the last frame go to their humans.
void followPads();

// Every waiting key in order, until the screen is left: the keys after that are the next screen's, as a
// quick player means them. A screen that takes pad presses as they are (handlePadPress) gets them so; the
// others get the keys they stand for.
template <class Screen>
void handleWaitingKeys(Screen& screen) {
    int code = 0;
    const bool& left = screen.frame.done;
    if constexpr (requires(platform::PadPress press) { screen.handlePadPress(press); }) {
        while (!left && screen.frame.nextKeyboardKey(code)) screen.handleKey(code);
        platform::PadPress press;
        while (!left && platform::nextPadPress(press)) screen.handlePadPress(press);
    } else {
        while (!left && screen.frame.nextKey(code)) screen.handleKey(code);
    }
}

// One frame: the pads, backdrop, the screen's entries, the menus' message or else the screen's keys, present.
template <class Screen>
void runScreenFrame(Screen& screen) {
    followPads();
    screen.frame.drawBackdrop();
    screen.drawEntries();
    if (!screen.frame.showMessage()) handleWaitingKeys(screen);
    screen.frame.present();
}

// Frames until the screen is left; the frame in which it is left is still shown. What the screen changed
// is saved as it is left.
template <class Screen>
void runScreen(Screen& screen) {
    while (!screen.frame.done) runScreenFrame(screen);
    saveChangedSettings();
}
