#pragma once

#include <string>
#include <string_view>

#include "input/pad_bindings.h"
#include "platform/gamepads.h"

// Pad bindings and GUIDs as a person reads them in a settings file: SDL's control names ("a dpup",
// "righttrigger", "-leftx"), and a GUID's 32 hexadecimal digits.
std::string slotText(const PadBindings::Slot& slot);
// One or two control names separated by spaces; false, leaving the slot alone, for anything else.
bool readSlot(std::string_view text, PadBindings::Slot& slot);

std::string guidText(const platform::PadGuid& guid);

// A control as the screens show it ("dpad left", "l stick up", "r trigger"), short enough for the key
// legend and in the letters and spaces both fonts draw; "none" for no control.
const char* padControlLabel(int control);
// Exactly 32 hexadecimal digits; false, leaving the guid alone, for anything else.
bool readGuid(std::string_view text, platform::PadGuid& guid);
