#include "input/pad_bindings.h"

#include <algorithm>

#include "platform/gamepads.h"

namespace {

bool slotDown(int padId, const PadBindings::Slot& slot) {
    return std::any_of(slot.begin(), slot.end(), [&](int control) { return platform::padDown(padId, control); });
}

}  // namespace

Actions readPad(const PadBindings& bindings, int padId) {
    Actions actions;
    actions.set(Actions::jump, slotDown(padId, bindings.jump));
    actions.set(Actions::left, slotDown(padId, bindings.left));
    actions.set(Actions::right, slotDown(padId, bindings.right));
    actions.set(Actions::weaponUp, slotDown(padId, bindings.weaponUp));
    actions.set(Actions::weaponDown, slotDown(padId, bindings.weaponDown));
    actions.set(Actions::fire, slotDown(padId, bindings.fire));
    return actions;
}
