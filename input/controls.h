#pragma once

#include <cstdint>

#include "platform/key_codes.h"

// One human's six key bindings, as virtual-key codes.
class Controls {
public:
    int jump = vk::numpad8;
    int left = vk::numpad4;
    int right = vk::numpad6;
    int weaponUp = vk::home;
    int weaponDown = vk::end;
    int fire = vk::insert;
};

// The six bindings as the key configuration asks for them: a name to read and write, a short one for
// small legends, and the slot.
struct ControlSlot {
    const char* name;
    const char* shortName;
    int Controls::*slot;
};
inline constexpr ControlSlot controlSlots[] = {
    {"jump", "jump", &Controls::jump},
    {"left", "left", &Controls::left},
    {"right", "right", &Controls::right},
    {"fire", "fire", &Controls::fire},
    {"next weapon", "next", &Controls::weaponUp},
    {"previous weapon", "prev", &Controls::weaponDown},
};

// Player two's own keys on the left of the keyboard: none shared with player one's, none that shares its
// code with another physical key (the two Enters), so two players can play at once.
Controls playerTwoControls();

// The keys a match keeps for itself, never a binding: Escape ends it, P and Pause pause it, F1 shows the
// keys. The reason to show when one is pressed as a binding, or nullptr for any other key.
const char* matchKeyReason(int virtualKey);

// One human's six actions for one frame, one bit each, whatever filled them: the keyboard, a pad, a
// replay or the network. A byte, so that a frame of every human's actions is small to store and send.
struct Actions {
    enum Bit : std::uint8_t {
        jump = 1 << 0,
        left = 1 << 1,
        right = 1 << 2,
        weaponUp = 1 << 3,
        weaponDown = 1 << 4,
        fire = 1 << 5,
    };
    static constexpr std::uint8_t allBits = 0x3f;

    std::uint8_t bits = 0;

    bool has(Bit bit) const { return (bits & bit) != 0; }
    void set(Bit bit, bool down) {
        if (down) bits = static_cast<std::uint8_t>(bits | bit);
    }
    bool operator==(const Actions&) const = default;
};

// The six bound keys as they are down now.
Actions readKeys(const Controls& controls);
