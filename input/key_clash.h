#pragma once

#include <string>

#include "input/controls.h"
#include "input/pad_bindings.h"

// Slots of one human's six, one bit each in controlSlots order, whose bindings a check looks at.
using SlotMask = unsigned;
constexpr SlotMask allSlots = (1u << 6) - 1;
constexpr SlotMask slotBit(int slot) { return 1u << slot; }

// Who has a key already, among the human's own slots of `ownSlots` and all six of the other human's: the
// note refusing it ("insert is player one's fire"), or "" when nobody has it. A Ctrl without a side clashes
// with either side.
std::string keyInUse(int key, int human, const Controls& own, SlotMask ownSlots, const Controls& other);
// The same for a pad control among the human's own pad slots of `ownSlots`; another human's pad is another pad.
std::string padControlInUse(int control, int human, const PadBindings& own, SlotMask ownSlots);
// The note refusing a whole set of six for the human when one of its keys is the other human's, or "".
std::string setClash(const Controls& set, int human, const Controls& other);

// The one-step set for a keyboard without a numeric keypad: the arrows with Right Ctrl, Right Shift and
// Enter beside them, none of them player two's defaults.
Controls noKeypadControls();
