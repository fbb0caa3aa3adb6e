/*
 * Tracks the connected game controllers and turns their SDL events into one set of numbered
 * controls, each either down or up. handlePadEvent is where pads enter and leave the list and
 * where their buttons and axes change; the queries pump events first where they need fresh state,
 * then read that list. New presses also go into one queue shared by the pads, so a press shorter
 * than the time between two looks is still seen. Virtual pads are driven through SDL's joystick
 * calls, so their input takes the same path as that of real ones.
 */
#include "platform/gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/pad_events.h"
#include "platform/pixel_console.h"
#include "platform/press_ring.h"

namespace platform {

namespace {

// Stick controls are numbered in pairs from here, the negative direction first, in the order of
// SDL's first four axes. moveAxis and axisOf both rely on that order.
constexpr int firstStickControl = pad::leftStickLeft;
constexpr int stickAxisCount = 4;
constexpr int axisFull = 32767;

struct OpenPad {
    SDL_GameController* controller = nullptr;
    int id = -1;
    std::uint64_t down = 0;  // one bit per control
};

// The pads connected now, kept in the order they were connected.
struct Pads {
    bool started = false;
    // Only the first `count` entries are in use, without gaps.
    std::array<OpenPad, maxPads> open{};
    int count = 0;
    PressRing<PadPress, 64> presses;
};

Pads& pads() {
    static Pads instance;
    return instance;
}

// The pointer goes into the array itself, so a disconnect can leave it on another pad's entry;
// look the id up again after events have been pumped.
OpenPad* findPad(int id) {
    Pads& all = pads();
    for (int i = 0; i < all.count; ++i) {
        if (all.open[i].id == id) return &all.open[i];
    }
    return nullptr;
}

// Numbers between the last button and the first stick direction belong to no control. Callers
// check this before bitOf, whose shift needs a number from 0 to 63.
bool validControl(int control) {
    return (control >= 0 && control < pad::buttonCount) || (control >= firstStickControl && control < pad::count);
}

std::uint64_t bitOf(int control) { return std::uint64_t{1} << control; }

void setControl(OpenPad& open, int control, bool down) {
    const bool was = (open.down & bitOf(control)) != 0;
    // An axis reports many values while it is held, so only a change counts: one push past the
    // dead zone queues one press.
    if (down == was) return;
    open.down ^= bitOf(control);
    if (down) pads().presses.push(PadPress{open.id, control});
}

// Stick axes have a control each way; a trigger has one, pressed in.
void moveAxis(OpenPad& open, int axis, int value) {
    if (axis < stickAxisCount) {
        // Both directions are set on every move, so a stick thrown from one side to the other
        // without a report near the centre still releases the first side.
        setControl(open, firstStickControl + 2 * axis, value < -pad::deadZone);
        setControl(open, firstStickControl + 2 * axis + 1, value > pad::deadZone);
    } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) {
        setControl(open, pad::leftTrigger, value > pad::deadZone);
    } else if (axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        setControl(open, pad::rightTrigger, value > pad::deadZone);
    }
}

// The axis a stick direction or trigger moves, and which way (+1 or -1).
bool axisOf(int control, int& axis, int& sign) {
    if (control >= firstStickControl && control < pad::leftTrigger) {
        // This undoes the numbering in moveAxis: the fourth stick control, offset 3, gives axis 3
        // / 2 = 1 and sign +1.
        axis = (control - firstStickControl) / 2;
        sign = (control - firstStickControl) % 2 == 0 ? -1 : +1;
        return true;
    }
    if (control == pad::leftTrigger || control == pad::rightTrigger) {
        axis = control == pad::leftTrigger ? SDL_CONTROLLER_AXIS_TRIGGERLEFT : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        sign = +1;
        return true;
    }
    return false;
}

void connect(int deviceIndex) {
    Pads& all = pads();
    const int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A device index changes as devices come and go, so pads are kept by instance id. A device
    // already in the list is ignored, as is one more than maxPads.
    if (id < 0 || findPad(id) || all.count == maxPads || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    all.open[all.count++] = OpenPad{controller, id, 0};
}

void disconnect(int id) {
    Pads& all = pads();
    OpenPad* open = findPad(id);
    if (!open) return;
    SDL_GameControllerClose(open->controller);
    // Closes the gap while keeping the order of connection, and the freed last entry is then
    // reset. Presses already queued from this pad stay in the queue with its id.
    std::copy(open + 1, all.open.begin() + all.count, open);
    all.open[--all.count] = OpenPad{};
}

SDL_Joystick* virtualJoystick(int id) {
    const OpenPad* open = findPad(id);
    return open ? SDL_GameControllerGetJoystick(open->controller) : nullptr;
}

}  // namespace

void startPads() {
    Pads& all = pads();
    if (all.started) return;
    // Set before the start itself, so a call that comes back here meanwhile returns at once.
    all.started = true;
    // Without the subsystem the game runs on the keyboard alone.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    startTestPad();
}

bool handlePadEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL puts the device index in `which`; for a removed one, and for
            // buttons and axes, it is the instance id.
            connect(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            disconnect(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (OpenPad* open = findPad(event.cbutton.which); open && event.cbutton.button < pad::buttonCount) {
                setControl(*open, event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (OpenPad* open = findPad(event.caxis.which)) moveAxis(*open, event.caxis.axis, event.caxis.value);
            return true;
        default:
            return false;
    }
}

int padCount() {
    pumpFrameEvents();
    return pads().count;
}

// No events are pumped here, so indexes counted by padCount stay good for a loop over them as long
// as nothing in the loop pumps.
int padIdAt(int index) {
    Pads& all = pads();
    return index >= 0 && index < all.count ? all.open[index].id : -1;
}

bool padConnected(int id) {
    pumpFrameEvents();
    return findPad(id) != nullptr;
}

bool padDown(int id, int control) { return validControl(control) && (padControlsDown(id) & bitOf(control)) != 0; }

std::uint64_t padControlsDown(int id) {
    pumpFrameEvents();
    const OpenPad* open = findPad(id);
    return open ? open->down : 0;
}

bool anyPadDown(int control) {
    if (!validControl(control)) return false;
    pumpFrameEvents();
    const Pads& all = pads();
    return std::any_of(all.open.begin(), all.open.begin() + all.count,
                       [&](const OpenPad& open) { return (open.down & bitOf(control)) != 0; });
}

bool nextPadPress(PadPress& press) {
    pumpFrameEvents();
    if (pads().presses.empty()) return false;
    press = pads().presses.pop();
    return true;
}

// Which controls are down is left alone, so one held now has to be released before it can queue a
// press again.
void discardPadPresses() { pads().presses.clear(); }

PadGuid padGuid(int id) {
    PadGuid text{};
    const OpenPad* open = findPad(id);
    if (!open) return text;
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(open->controller)), text.data(),
                              static_cast<int>(text.size()));
    return text;
}

std::string padControlName(int control) {
    int axis = 0;
    int sign = 0;
    if (control >= 0 && control < pad::buttonCount) {
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(control));
        return name ? name : "";
    }
    if (!axisOf(control, axis, sign)) return "";
    const char* name = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
    if (!name) return "";
    // A trigger moves one way only, so its axis name is enough; a stick direction needs the sign,
    // as in "-leftx" and "+leftx".
    if (axis >= stickAxisCount) return name;
    return std::string(sign < 0 ? "-" : "+") + name;
}

int padControlFromName(std::string_view name) {
    // padControlName gives an empty text for a control without a name, so an empty name must not
    // reach the search.
    if (name.empty()) return pad::none;
    for (int control = 0; control < pad::count; ++control) {
        if (validControl(control) && padControlName(control) == name) return control;
    }
    return pad::none;
}

int attachPad(const char* name, PadUpdate update, void* userdata) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    // One bit for each button from 0 up to the last: 15 buttons give 0x7fff.
    desc.button_mask = (1u << desc.nbuttons) - 1;
    desc.axis_mask = (1u << desc.naxes) - 1;
    desc.name = name;
    desc.Update = update;
    desc.userdata = userdata;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return -1;
    // The index may shift when another device goes, so callers get the instance id, which
    // detachPad turns back into an index.
    return SDL_JoystickGetDeviceInstanceID(index);
}

void detachPad(int id) {
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == id) {
            SDL_JoystickDetachVirtual(index);
            break;
        }
    }
}

int attachVirtualPad(const char* name) {
    startPads();
    const int id = attachPad(name);
    // A pad joins the list only through its device event, so events are pumped before the id is
    // handed out for use.
    pumpEvents();
    return id;
}

void detachVirtualPad(int id) {
    detachPad(id);
    pumpEvents();
}

void setVirtualPad(int id, int control, bool down) {
    if (control >= 0 && control < pad::buttonCount) {
        if (SDL_Joystick* joystick = virtualJoystick(id)) SDL_JoystickSetVirtualButton(joystick, control, down);
        return;
    }
    // Released means amount 0, which moveVirtualAxis turns into the centre for a stick and the
    // lowest value for a trigger.
    moveVirtualAxis(id, control, down ? axisFull : 0);
}

void moveVirtualAxis(int id, int control, int amount) {
    int axis = 0;
    int sign = 0;
    SDL_Joystick* joystick = virtualJoystick(id);
    if (!joystick || !axisOf(control, axis, sign)) return;
    // A trigger's raw axis runs the whole range, resting at its lowest.
    const int raw = axis < stickAxisCount ? sign * amount : 2 * amount - axisFull - 1;
    // A trigger amount of 0 gives -32768 and 32767 gives 32766; a stick pushed fully left gives
    // -32767. The clamp keeps larger amounts from wrapping in the 16-bit cast.
    const int value = std::clamp(raw, -axisFull - 1, axisFull);
    SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(value));
}

}  // namespace platform
