/*
 * Finds who already holds a key or pad control and words the refusal. Slots are walked in
 * controlSlots order, the human's own masked slots before the other human's six, and the first hit
 * becomes the note. setClash runs the same key check once for each key of a whole set.
 */
#include "input/key_clash.h"

#include <iterator>

#include "input/input_devices.h"
#include "input/key_names.h"
#include "input/pad_binding_text.h"
#include "platform/key_codes.h"

namespace {

constexpr int slotCount = static_cast<int>(std::size(controlSlots));

std::string note(const char* thing, int human, int slot) {
    return std::string(thing) + " is " + playerNames[human] + "'s " + controlSlots[slot].name;
}

bool checked(SlotMask mask, int slot) { return (mask & slotBit(slot)) != 0; }

}  // namespace

std::string keyInUse(int key, int human, const Controls& own, SlotMask ownSlots, const Controls& other) {
    for (int slot = 0; slot < slotCount; ++slot) {
        // A key sitting in an own slot that ownSlots leaves out is no clash on this side.
        if (checked(ownSlots, slot) && vk::keysOverlap(key, own.*controlSlots[slot].slot)) {
            return note(shownKeyName(key), human, slot);
        }
    }
    const int otherHuman = 1 - human;
    for (int slot = 0; slot < slotCount; ++slot) {
        if (vk::keysOverlap(key, other.*controlSlots[slot].slot)) return note(shownKeyName(key), otherHuman, slot);
    }
    return "";
}

std::string padControlInUse(int control, int human, const PadBindings& own, SlotMask ownSlots) {
    for (int slot = 0; slot < slotCount; ++slot) {
        if (!checked(ownSlots, slot)) continue;
        for (int bound : own.*padSlots[slot]) {
            if (bound == control) return note(padControlLabel(control), human, slot);
        }
    }
    return "";
}

std::string setClash(const Controls& set, int human, const Controls& other) {
    for (const ControlSlot& slot : controlSlots) {
        // The mask is 0 because the keys tested come from this very set: with its slots checked,
        // each key would be found in its own place and the set refused.
        const std::string clash = keyInUse(set.*slot.slot, human, set, 0, other);
        if (!clash.empty()) return clash;
    }
    return "";
}

Controls noKeypadControls() {
    Controls keys;
    keys.jump = vk::up;
    keys.left = vk::left;
    keys.right = vk::right;
    keys.fire = vk::rightControl;
    keys.weaponUp = vk::rightShift;
    keys.weaponDown = vk::enter;
    return keys;
}
