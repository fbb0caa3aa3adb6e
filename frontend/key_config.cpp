#include "frontend/key_config.h"

#include "fighters/controls.h"
#include "input/input_devices.h"
#include "shell/game_state.h"

namespace {

struct Prompt {
    const char* text;
    int Controls::*slot;
    PadBindings::Slot PadBindings::*padSlot;
};

// Fire is asked fourth, unlike the order of the slots.
constexpr Prompt prompts[KeyConfig::promptCount] = {
    {"press key jump", &Controls::jump, &PadBindings::jump},
    {"press key left", &Controls::left, &PadBindings::left},
    {"press key right", &Controls::right, &PadBindings::right},
    {"press key fire", &Controls::fire, &PadBindings::fire},
    {"press key weapon up", &Controls::weaponUp, &PadBindings::weaponUp},
    {"press key weapon down", &Controls::weaponDown, &PadBindings::weaponDown},
};

}  // namespace

KeyConfig::KeyConfig(Controls& controls, int human) : controls(controls), human(human) {}

void KeyConfig::drawEntries() {
    if (prompt < promptCount) frame.drawText(prompts[prompt].text, 200, 200, 1);
}

// Keys read after the sixth in the same frame bind nothing.
void KeyConfig::handleKey(int code) {
    if (prompt >= promptCount) return;
    InputDevices& devices = *game.devices;
    if (prompt == 0) devices.takeKeyboard(human);
    if (devices.humans[human].usesPad) return;
    controls.*prompts[prompt].slot = code;
    advance();
}

// A pad the other player holds is not taken; once a pad is chosen, only its presses bind.
void KeyConfig::handlePadPress(const platform::PadPress& press) {
    if (prompt >= promptCount) return;
    InputDevices& devices = *game.devices;
    if (prompt == 0 && !devices.takePad(human, press.pad)) return;
    HumanDevice& device = devices.humans[human];
    if (!device.usesPad || device.padId != press.pad) return;
    device.padBindings.*prompts[prompt].padSlot = PadBindings::Slot{press.control, pad::none};
    advance();
}

void KeyConfig::advance() {
    MenuScreen::playMenuSound();
    ++prompt;
    if (prompt == promptCount) frame.done = true;
}

void runKeyConfig(Controls& controls, int human) {
    KeyConfig screen(controls, human);
    runScreen(screen);
}
