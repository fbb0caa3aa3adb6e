/*
 * Shows the game's options and changes them in place as Left and Right are pressed. Each key goes
 * from handleKey to change(), which writes the setting straight away, and the next frame reads the
 * new value back for its text. Leaving with Escape therefore keeps the changes just as ok does,
 * and runScreen saves them on the way out.
 */
#include "frontend/options_menu.h"

#include "platform/key_codes.h"
#include "shell/display.h"
#include "shell/game_state.h"

namespace {

constexpr int entryX = 200;
constexpr int firstEntryY = 60;
constexpr int entryGap = 50;
constexpr int highestSkill = 3;

// Indexed by game.skill, so it needs one text for each value from 0 to highestSkill.
constexpr const char* skillTexts[] = {"skill  bring it on", "skill  hurt me plenty", "skill  hardcore",
                                      "skill  nightmare"};

const char* onOff(int value, const char* on, const char* off) { return value != 0 ? on : off; }

const char* entryText(int entry) {
    switch (entry) {
        case OptionsMenu::skillEntry:
            // A skill outside 0 to 3 shows the bare word instead of reading past the texts.
            return game.skill >= 0 && game.skill <= highestSkill ? skillTexts[game.skill] : "skill";
        case OptionsMenu::bloodEntry:
            return onOff(game.bloodAmount, "blood enabled", "blood disabled");
        case OptionsMenu::wormsEntry:
            return onOff(game.wormsMode, "worms mode enabled", "worms mode disabled");
        case OptionsMenu::displayEntry:
            return onOff(game.windowed, "windowed mode", "fullscreen mode");
        case OptionsMenu::scalingEntry:
            return shownScaling() == platform::Scaling::fill ? "scaling  fill" : "scaling  whole";
        case OptionsMenu::musicEntry:
            return onOff(game.musicEnabled, "music enabled", "music disabled");
        default:
            return "ok";
    }
}

// Reopened on every change, also when the mode stays the same.
void reopenDisplay(int windowed) {
    closeDisplay();
    // Stored between closing and opening, so the new value is in place when openDisplay runs; it
    // is given no argument.
    game.windowed = windowed;
    openDisplay();
}

}  // namespace

void OptionsMenu::drawEntries() {
    // Rows are 50 apart from 60, so entry 2 lies at 160.
    for (int i = 0; i < entryCount; ++i) frame.drawEntry(entryText(i), entryX, firstEntryY + entryGap * i, i);
}

void OptionsMenu::handleKey(int code) {
    if (frame.moveSelection(code)) return;
    // Left means 0 and Right means 1. On ok, change() has no case and does nothing.
    if (code == vk::left) change(0);
    if (code == vk::right) change(1);
    if (code == vk::escape || (code == vk::space && frame.selection == okEntry)) frame.done = true;
}

// For most entries `on` is the value itself, so pressing the same side twice changes nothing more.
// For the skill it is a direction.
void OptionsMenu::change(int on) {
    switch (frame.selection) {
        case skillEntry:
            // Left climbs towards nightmare, Right falls towards bring it on; both wrap round.
            if (on == 0) game.skill = game.skill >= highestSkill ? 0 : game.skill + 1;
            // From 0 this wraps to 3, and from 2 it gives 1.
            if (on == 1) game.skill = game.skill <= 0 ? highestSkill : game.skill - 1;
            break;
        case bloodEntry:
            game.bloodAmount = on;
            break;
        case wormsEntry:
            game.wormsMode = on;
            break;
        case displayEntry:
            reopenDisplay(on);
            break;
        case scalingEntry:
            chooseScaling(on == 1 ? platform::Scaling::fill : platform::Scaling::whole);
            break;
        case musicEntry:
            game.musicEnabled = on;
            break;
    }
}

// Takes no arguments and returns nothing, which lets the host's lobby pass it to keepHearing as a
// plain function pointer.
void runOptionsMenu() {
    OptionsMenu menu;
    runScreen(menu);
}
