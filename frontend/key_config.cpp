#include "frontend/key_config.h"

#include "fighters/controls.h"
#include "input/key_names.h"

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

constexpr int textX = 200;
constexpr int noteX = 40;

}  // namespace

KeyConfig::KeyConfig(Controls& controls, const char* player)
    : controls(controls), heading(std::string(player) + "'s keys") {}

void KeyConfig::drawEntries() {
    frame.drawText(heading.c_str(), textX, 100, 0);
    if (prompt < promptCount) {
        frame.drawText(prompts[prompt].text, textX, 200, 1);
        const std::string now = std::string("now ") + shownKeyName(controls.*prompts[prompt].slot);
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
    refusal = matchKeyReason(code);
    if (refusal) return;
    controls.*prompts[prompt].slot = code;
    MenuScreen::playMenuSound();
    ++prompt;
    if (prompt == promptCount) frame.done = true;
}

void runKeyConfig(Controls& controls, const char* player) {
    KeyConfig screen(controls, player);
    runScreen(screen);
}
