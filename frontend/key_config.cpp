#include "frontend/key_config.h"

#include "input/controls.h"
#include "input/input_devices.h"
#include "input/key_names.h"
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

constexpr int textX = 200;
constexpr int noteX = 40;

}  // namespace

KeyConfig::KeyConfig(Controls& controls, int human) : controls(controls), human(human) {}

void KeyConfig::drawEntries() {
    const HumanDevice& device = game.devices->humans[human];
    const std::string heading = std::string(playerNames[human]) + (device.usesPad ? "'s pad" : "'s keys");
    frame.drawText(heading.c_str(), textX, 100, 0);
    if (prompt < promptCount) {
        const Prompt& current = prompts[prompt];
        frame.drawText(current.text, textX, 200, 1);
        // The prompts come in controlSlots' order.
        const std::string now = std::string("now ") + shownBinding(device, controls, prompt);
        frame.drawText(now.c_str(), textX, 260, 0);
    }
    if (refusal) {
        frame.drawText(refusal, noteX, 330, 1);
        frame.drawText("choose another key", noteX, 385, 0);
    }
}

// Keys read after the sixth in the same frame bind nothing.
void KeyConfig::handleKey(int code) {
    if (prompt >= promptCount) return;
    InputDevices& devices = *game.devices;
    // After the first answer, a pad player's keys bind nothing.
    if (prompt > 0 && devices.humans[human].usesPad) return;
    refusal = matchKeyReason(code);
    if (refusal) return;
    if (prompt == 0) devices.takeKeyboard(human);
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
    refusal = nullptr;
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
