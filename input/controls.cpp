/*
 * Samples a human's six bound keys into one frame's Actions, and supplies player two's bindings
 * and the reasons for refusing the keys a match needs itself.
 */
#include "input/controls.h"

#include "platform/pixel_console.h"

namespace {
// Takes lowercase letters only: 'd' gives letterA + 3, while a capital would land below letterA.
constexpr int letterKey(char letter) { return vk::letterA + (letter - 'a'); }

}  // namespace

Controls playerTwoControls() {
    Controls keys;
    keys.jump = letterKey('w');
    keys.left = letterKey('a');
    keys.right = letterKey('d');
    keys.weaponUp = letterKey('e');
    keys.weaponDown = letterKey('q');
    keys.fire = vk::space;
    return keys;
}

Actions readKeys(const Controls& controls) {
    // All six as of the frame's one pump.
    platform::pumpFrameEvents();
    // The bits start clear and set only ever adds one, so a key that is up needs no handling. One
    // key bound to two actions sets both bits.
    Actions actions;
    actions.set(Actions::jump, platform::keyHeld(controls.jump));
    actions.set(Actions::left, platform::keyHeld(controls.left));
    actions.set(Actions::right, platform::keyHeld(controls.right));
    actions.set(Actions::weaponUp, platform::keyHeld(controls.weaponUp));
    actions.set(Actions::weaponDown, platform::keyHeld(controls.weaponDown));
    actions.set(Actions::fire, platform::keyHeld(controls.fire));
    return actions;
}

const char* matchKeyReason(int virtualKey) {
    switch (virtualKey) {
        case vk::escape: return "escape ends a match";
        case vk::letterP: return "p pauses a match";
        case vk::pause: return "pause pauses a match";
        case vk::f1: return "f1 shows the keys";
        default: return nullptr;
    }
}
