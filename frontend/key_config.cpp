#include "frontend/key_config.h"

#include "fighters/controls.h"

namespace {

struct Prompt {
    const char* text;
    int Controls::*slot;
};

// Fire is asked fourth, unlike the order of the slots.
constexpr Prompt prompts[KeyConfig::promptCount] = {
    {"press key jump", &Controls::jump},          {"press key left", &Controls::left},
    {"press key right", &Controls::right},        {"press key fire", &Controls::fire},
    {"press key weapon up", &Controls::weaponUp}, {"press key weapon down", &Controls::weaponDown},
};

}  // namespace

KeyConfig::KeyConfig(Controls& controls) : controls(controls) {}

void KeyConfig::drawEntries() {
    if (prompt < promptCount) frame.drawText(prompts[prompt].text, 200, 200, 1);
}

// Keys read after the sixth in the same frame bind nothing.
void KeyConfig::handleKey(int code) {
    if (prompt >= promptCount) return;
    controls.*prompts[prompt].slot = code;
    MenuScreen::playMenuSound();
    ++prompt;
    if (prompt == promptCount) frame.done = true;
}

void runKeyConfig(Controls& controls) {
    KeyConfig screen(controls);
    runScreen(screen);
}
