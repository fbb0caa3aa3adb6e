/*
 * Samples the six bound keys into an Actions set and turns that into the jump, direction, weapon
 * change and firing fields of a player's ControlState. readControls joins the two halves. The
 * weapon change is the one field whose new value depends on the frame before.
 */
#include "fighters/controls.h"

#include "fighters/player.h"
#include "platform/pixel_console.h"

namespace {
// A change key acts once per press: 1 or 2 on the frame it goes down, 3 while any change key stays down.
int weaponChangeEdge(int previous, bool upDown, bool downDown) {
    // Up is tested first, so it wins when both are down. Going from one key to the other without a
    // free frame gives 3, not a new press.
    if (upDown) return previous == 0 ? 1 : 3;
    if (downDown) return previous == 0 ? 2 : 3;
    return 0;
}
// Holds for 'a' to 'z' alone, whose key codes run in order: 'd' is letterA + 3.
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
    // One pump for all six: pumping per key cost five times what reading a pad does.
    platform::pumpEvents();
    Actions actions;
    actions.set(Actions::jump, platform::keyHeld(controls.jump));
    actions.set(Actions::left, platform::keyHeld(controls.left));
    actions.set(Actions::right, platform::keyHeld(controls.right));
    actions.set(Actions::weaponUp, platform::keyHeld(controls.weaponUp));
    actions.set(Actions::weaponDown, platform::keyHeld(controls.weaponDown));
    actions.set(Actions::fire, platform::keyHeld(controls.fire));
    return actions;
}

void applyActions(Player& player, Actions actions) {
    ControlState& c = player.control;
    c.vertical = actions.has(Actions::jump) ? 1 : 0;
    c.direction = 0;
    if (actions.has(Actions::left)) c.direction = -1;
    if (actions.has(Actions::right)) c.direction = +1;
    // The field is its own memory of the last frame, so it must not be cleared between frames.
    // After a spawn, which zeroes it, a key still held counts as a new press.
    c.weaponChange = weaponChangeEdge(c.weaponChange, actions.has(Actions::weaponUp),
                                      actions.has(Actions::weaponDown));
    c.firing = actions.has(Actions::fire) ? 1 : 0;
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

void readControls(Player& player, const Controls& controls) { applyActions(player, readKeys(controls)); }
