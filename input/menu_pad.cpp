#include "input/menu_pad.h"

#include "platform/gamepads.h"
#include "platform/key_codes.h"
#include "platform/timer.h"

namespace {

struct MenuControl {
    int control;
    int key;
};

constexpr MenuControl menuControls[] = {
    {pad::dpadUp, vk::up},          {pad::dpadDown, vk::down},          {pad::dpadLeft, vk::left},
    {pad::dpadRight, vk::right},    {pad::leftStickUp, vk::up},         {pad::leftStickDown, vk::down},
    {pad::leftStickLeft, vk::left}, {pad::leftStickRight, vk::right},   {pad::a, vk::space},
    {pad::b, vk::escape},
};

bool isArrow(int key) { return key == vk::up || key == vk::down || key == vk::left || key == vk::right; }

}  // namespace

int menuKeyOf(int control) {
    for (const MenuControl& entry : menuControls) {
        if (entry.control == control) return entry.key;
    }
    return 0;
}

bool MenuPad::nextPress(int& code) {
    platform::PadPress press;
    while (platform::nextPadPress(press)) {
        const int key = menuKeyOf(press.control);
        if (key == 0) continue;
        if (isArrow(key)) {
            heldPad = press.pad;
            heldControl = press.control;
            heldCode = key;
            nextRepeat = platform::nowSeconds() + repeatDelay;
        }
        code = key;
        return true;
    }
    return repeatHeld(code);
}

bool MenuPad::repeatHeld(int& code) {
    if (heldControl == pad::none) return false;
    if (!platform::padDown(heldPad, heldControl)) {
        heldControl = pad::none;
        return false;
    }
    const double now = platform::nowSeconds();
    if (now < nextRepeat) return false;
    nextRepeat = now + repeatInterval;
    code = heldCode;
    return true;
}

bool MenuPad::pressed(int key) {
    int code = 0;
    while (nextPress(code)) {
        if (code == key) return true;
    }
    return false;
}

void MenuPad::forget() {
    platform::discardPadPresses();
    heldControl = pad::none;
}
