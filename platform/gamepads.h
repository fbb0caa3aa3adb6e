#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pad_codes.h"

namespace platform {

// Pads in use at once; more are left alone until one of these goes.
constexpr int maxPads = 4;

// A control of one pad going down: a button, or a stick or trigger moving past the dead zone.
struct PadPress {
    int pad = -1;
    int control = pad::none;
};

// Pads are game controllers known to SDL's mapping database, opened when plugged in and closed when
// pulled out. A pad keeps its id while it stays connected; plugged in again it gets a new one.
int padCount();
// The index-th pad connected now, the oldest connection first.
int padIdAt(int index);
bool padConnected(int id);
// The control held at this moment (sticks and triggers beyond the dead zone).
bool padDown(int id, int control);
// Every control held at this moment, bit c for control c (none for a pad not connected).
std::uint64_t padControlsDown(int id);
bool anyPadDown(int control);

// Presses of every pad, oldest first.
bool nextPadPress(PadPress& press);
void discardPadPresses();

// A pad's GUID as SDL writes it: 32 hexadecimal digits and a zero, the same for the same model on every run.
// Fixed in size, so that a pad plugged in mid-match allocates nothing.
using PadGuid = std::array<char, 33>;
// All zeros for a pad that is not connected.
PadGuid padGuid(int id);
// SDL's name of a control ("a", "dpup", "leftshoulder", "-leftx", "+lefty", "righttrigger"), or "".
std::string padControlName(int control);
// The control of such a name, or pad::none.
int padControlFromName(std::string_view name);

// Pads that exist only in the program, for tests and the end-to-end run: connected on return. The name
// is part of the GUID, so pads of different names stand for different models.
int attachVirtualPad(const char* name = "Kelvo virtual pad");
void detachVirtualPad(int id);
// Presses or releases a control; a stick direction or trigger moves all the way.
void setVirtualPad(int id, int control, bool down);
// Moves a stick direction or trigger by amount (0..32767) towards that control.
void moveVirtualAxis(int id, int control, int amount);

}  // namespace platform
