#pragma once

// A pad that exists only in the test: plugged in when made, pulled out when gone (or on unplug()).
// Every change is pumped at once, so the game sees it before the next line of the test.
#include <gtest/gtest.h>

#include "input/input_devices.h"
#include "platform/gamepads.h"
#include "platform/pixel_console.h"
#include "shell/game_state.h"

class VirtualPad {
public:
    explicit VirtualPad(const char* model = "Kelvo virtual pad") : id(platform::attachVirtualPad(model)) {
        EXPECT_TRUE(platform::padConnected(id)) << "no virtual pad";
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    void unplug() {
        if (id >= 0) platform::detachVirtualPad(id);
        id = -1;
    }
    void hold(int control) { set(control, true); }
    void release(int control) { set(control, false); }
    void tap(int control) {
        hold(control);
        release(control);
    }
    void move(int control, int amount) {
        platform::moveVirtualAxis(id, control, amount);
        platform::pumpEvents();
    }

    int id;

private:
    void set(int control, bool down) {
        platform::setVirtualPad(id, control, down);
        platform::pumpEvents();
    }
};

// Every test starts with each human on the keyboard and no pad seen, and leaves no press behind.
inline void resetDevices() {
    platform::pumpEvents();
    platform::discardPadPresses();
    *game.devices = InputDevices{};
}
