#pragma once

#include <array>
#include <iterator>

#include "input/controls.h"
#include "platform/pad_codes.h"

// One human's pad controls for the six actions. Each action answers to up to two controls, so that the
// d-pad and the stick both run; a control bound in the key configuration replaces both.
struct PadBindings {
    static constexpr int perAction = 2;
    using Slot = std::array<int, perAction>;

    Slot jump{pad::a, pad::dpadUp};
    Slot left{pad::dpadLeft, pad::leftStickLeft};
    Slot right{pad::dpadRight, pad::leftStickRight};
    Slot weaponUp{pad::rightShoulder, pad::none};
    Slot weaponDown{pad::leftShoulder, pad::none};
    Slot fire{pad::rightTrigger, pad::x};

    bool operator==(const PadBindings&) const = default;
};

// The six slots in the key configuration's order, the order of controlSlots.
inline constexpr PadBindings::Slot PadBindings::*padSlots[] = {
    &PadBindings::jump, &PadBindings::left,     &PadBindings::right,
    &PadBindings::fire, &PadBindings::weaponUp, &PadBindings::weaponDown,
};
static_assert(std::size(padSlots) == std::size(controlSlots));

// The bound controls of this pad as they are down now.
Actions readPad(const PadBindings& bindings, int padId);
