/*
 * Turns one pad's bitmask of held controls into the six actions, an action being on when either
 * control of its slot is down.
 */
#include "input/pad_bindings.h"

#include <algorithm>
#include <cstdint>

#include "platform/gamepads.h"

namespace {

bool slotDown(std::uint64_t down, const PadBindings::Slot& slot) {
    return std::any_of(slot.begin(), slot.end(), [&](int control) {
        // The range test has to come before the shift: a value outside it names no bit, and
        // shifting by a negative count is undefined.
        return control >= 0 && control < pad::count && (down & (std::uint64_t{1} << control)) != 0;
    });
}

}  // namespace

Actions readPad(const PadBindings& bindings, int padId) {
    // One reading of the pad for all six, so that they describe one moment.
    const std::uint64_t down = platform::padControlsDown(padId);
    Actions actions;
    actions.set(Actions::jump, slotDown(down, bindings.jump));
    actions.set(Actions::left, slotDown(down, bindings.left));
    actions.set(Actions::right, slotDown(down, bindings.right));
    actions.set(Actions::weaponUp, slotDown(down, bindings.weaponUp));
    actions.set(Actions::weaponDown, slotDown(down, bindings.weaponDown));
    actions.set(Actions::fire, slotDown(down, bindings.fire));
    return actions;
}
