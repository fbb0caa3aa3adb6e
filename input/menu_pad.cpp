/*
 * Turns pad input into menu key codes: presses are drained from the platform's queue and
 * translated through one table, while held controls are polled straight from the pads.
 */
#include "input/menu_pad.h"

#include <algorithm>

#include "platform/gamepads.h"
#include "platform/key_codes.h"

namespace {

struct MenuControl {
    int control;
    int key;
};

constexpr MenuControl menuControls[] = {
    {pad::dpadUp, vk::up},          {pad::dpadDown, vk::down},        {pad::dpadLeft, vk::left},
    {pad::dpadRight, vk::right},    {pad::leftStickUp, vk::up},       {pad::leftStickDown, vk::down},
    {pad::leftStickLeft, vk::left}, {pad::leftStickRight, vk::right}, {pad::a, vk::space},
    {pad::b, vk::escape},
};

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
        // Controls without a menu key are read and dropped, so the loop ends only on a useful
        // press or an exhausted queue; code is written only on success.
        if (key == 0) continue;
        code = key;
        return true;
    }
    return false;
}

bool MenuPad::pressed(int key) {
    int code = 0;
    while (nextPress(code)) {
        if (code == key) return true;
    }
    return false;
}

bool MenuPad::holds(int key) const {
    // Several controls can share a key: vk::up counts as held while dpadUp or leftStickUp is down
    // on some pad.
    return std::any_of(std::begin(menuControls), std::end(menuControls), [&](const MenuControl& entry) {
        return entry.key == key && platform::anyPadDown(entry.control);
    });
}

void MenuPad::forget() { platform::discardPadPresses(); }
