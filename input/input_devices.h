#pragma once

#include <array>

#include "input/controls.h"
#include "input/menu_pad.h"
#include "input/pad_bindings.h"
#include "platform/gamepads.h"
#include "shell/match_limits.h"

// "player one" or "player two", as the screens and the settings file name the humans.
constexpr const char* playerNames[localHumans] = {"player one", "player two"};

// The device one human plays with: the keyboard, or one pad. A pad user whose pad was pulled out keeps
// the pad's bindings and waits for a pad (padId -1) until one is plugged in.
struct HumanDevice {
    bool usesPad = false;
    int padId = -1;
    // The last pad held (kept in the settings file), so that the same pad comes back to the same human.
    platform::PadGuid padGuid{};
    PadBindings padBindings;
};

// What the screens show for one of a human's six bindings (slot in controlSlots order): the key's name, or
// for a pad player the first pad control bound.
const char* shownBinding(const HumanDevice& device, const Controls& keys, int slot);

// Which human holds which pad, as pads come and go.
class InputDevices {
public:
    // Takes notice of the pads plugged in and pulled out since the last call. A new pad goes to a human
    // without a pad who held that model last, else to a waiting human in play, else to player one when
    // player one holds none, else to player two when player two holds none.
    void follow(int humansPlaying);

    // This frame's actions of the human, from the keyboard keys or the pad.
    Actions actions(int human, const Controls& keys) const;
    // A pad user without a pad: the match waits for one.
    bool padMissing(int human) const;
    // The human who holds the pad, or -1.
    int holderOf(int padId) const;

    // From now on the human plays with this pad; false, and nothing changes, when the other holds it.
    bool takePad(int human, int padId);
    void takeKeyboard(int human);

    std::array<HumanDevice, localHumans> humans;
    MenuPad menuPad;

private:
    void dropMissingPads();
    void placeNewPad(int padId, int humansPlaying);
    int newestPadSeen = -1;
};
