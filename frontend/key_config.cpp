/*
 * Rebinds one player's six actions, writing straight into the caller's Controls and the player's
 * entry in game.devices. The value of prompt splits the work: at -1 input moves through the
 * entries, and from 0 to 5 it answers for that action. A key and a pad press take separate paths
 * that each check for clashes, bind, and meet again in advance(). ask() copies the keys and the
 * device first, and Escape puts those copies back.
 */
#include "frontend/key_config.h"

#include "input/controls.h"
#include "input/key_clash.h"
#include "input/menu_pad.h"
#include "input/key_names.h"
#include "shell/game_state.h"
#include "world/game_font.h"

namespace {

constexpr int leftX = 40;
constexpr int rightX = 360;
constexpr int headingY = 44;
constexpr int firstActionY = 86;
constexpr int rowGap = 40;
constexpr int noteY = 396;

constexpr const char* askedText = "press a key";

struct EntryPlace {
    int x;
    int y;
};

// The six actions stand one to a row, the other four in two columns below. Entry 8 gives row 1,
// column 0, so it is at x 40 and y 86 + 40 * 7 = 366.
constexpr EntryPlace placeOf(int entry) {
    if (entry < KeyConfig::actionCount) return {leftX, firstActionY + rowGap * entry};
    const int row = (entry - KeyConfig::actionCount) / 2;
    const int column = (entry - KeyConfig::actionCount) % 2;
    return {column == 0 ? leftX : rightX, firstActionY + rowGap * (KeyConfig::actionCount + row)};
}

// Indexed by entry - allKeysEntry, so the order has to follow the Entry enum.
constexpr const char* entryTexts[] = {"all keys", "no keypad", "defaults", "back"};

}  // namespace

KeyConfig::KeyConfig(Controls& controls, int human)
    : controls(controls), human(human), keysBefore(controls), deviceBefore(game.devices->humans[human]) {}

// Returns the game's own record, not a copy, so binding a pad control through it takes effect at
// once.
HumanDevice& KeyConfig::device() const { return game.devices->humans[human]; }

const Controls& KeyConfig::otherControls() const { return human == 0 ? *game.controls2 : *game.controls1; }

void KeyConfig::drawEntries() {
    const std::string heading = std::string(playerNames[human]) + (device().usesPad ? "'s pad" : "'s keys");
    frame.drawText(heading.c_str(), leftX, headingY, 0);
    for (int action = 0; action < actionCount; ++action) {
        const EntryPlace place = placeOf(action);
        // While a key is asked for, only that action is lit and none of the four entries below.
        const bool highlighted = asking() ? action == prompt : action == frame.selection;
        frame.drawText(controlSlots[action].name, place.x, place.y, highlighted ? 1 : 0);
        const char* bound = action == prompt ? askedText : shownBinding(device(), controls, action);
        frame.drawText(bound, rightX, place.y, highlighted ? 1 : 0);
    }
    for (int entry = allKeysEntry; entry < entryCount; ++entry) {
        const EntryPlace place = placeOf(entry);
        frame.drawText(entryTexts[entry - allKeysEntry], place.x, place.y, !asking() && entry == frame.selection);
    }
    if (!note.empty() && game.gameFont) game.gameFont->drawTextOn(frame.canvas, note.c_str(), leftX, noteY);
}

void KeyConfig::handleKey(int code) {
    if (asking()) {
        // The code goes on as it came, before menuKey() is applied, because here it is a key to
        // bind and not a menu move.
        answerKey(code);
        return;
    }
    code = menuKey(code);
    if (frame.moveSelection(code)) return;
    // The last four entries stand in two rows of two.
    if (frame.selection >= allKeysEntry) {
        // Rounds down to the left entry of the row: from entry 9, 6 + 3 / 2 * 2 = 8, so Left and
        // Right move between 8 and 9.
        const int leftEntry = allKeysEntry + (frame.selection - allKeysEntry) / 2 * 2;
        if (frame.moveAcross(code, leftEntry, leftEntry + 1)) return;
    }
    if (code == vk::escape) frame.done = true;
    if (code == vk::space) chooseEntry(frame.selection);
}

void KeyConfig::chooseEntry(int entry) {
    // Cleared before the switch, so that an empty note after bindSet() means the set was bound.
    note.clear();
    switch (entry) {
        case allKeysEntry:
            MenuScreen::playMenuSound();
            askAll();
            break;
        case noKeypadEntry:
            // Passing the player's own pad bindings leaves them unchanged. The player moves to the
            // keyboard only if the keys were accepted.
            bindSet(noKeypadControls(), device().padBindings);
            if (note.empty()) game.devices->takeKeyboard(human);
            break;
        case defaultsEntry:
            // Resets the pad bindings along with the keys, but leaves the player on the device in
            // use.
            bindSet(human == 0 ? Controls{} : playerTwoControls(), PadBindings{});
            break;
        case backEntry:
            frame.done = true;
            break;
        default:
            MenuScreen::playMenuSound();
            ask(entry, false);
            break;
    }
}

void KeyConfig::askAll() { ask(0, true); }

// The copies are taken before anything can change. For "all keys" this happens once, so Escape at
// the fourth action also undoes the first three.
void KeyConfig::ask(int action, bool all) {
    keysBefore = controls;
    deviceBefore = device();
    askingAll = all;
    prompt = action;
    note = all ? "escape keeps all six keys as they were" : std::string("escape keeps ") +
                                                                shownBinding(device(), controls, action);
}

// While all six are asked for, the ones not answered yet are about to change and clash with nothing.
SlotMask KeyConfig::slotsToCheck() const {
    // With one bit per slot, prompt 3 gives 8 - 1 = 7, the slots 0 to 2 already answered. For a
    // single key the mask leaves out its own slot, so the key bound now can be given again.
    return askingAll ? slotBit(prompt) - 1 : allSlots & ~slotBit(prompt);
}

void KeyConfig::answerKey(int code) {
    if (code == vk::escape) {
        keepWhatWasBound();
        return;
    }
    // After the first answer of "all keys", and for one key, a pad player's keys bind nothing.
    const bool choosesDevice = askingAll && prompt == 0;
    if (!choosesDevice && device().usesPad) return;
    // A refused key leaves prompt where it is, so the same action is still asked for.
    if (const char* reason = matchKeyReason(code)) {
        note = reason;
        return;
    }
    const std::string clash = keyInUse(code, human, controls, slotsToCheck(), otherControls());
    if (!clash.empty()) {
        note = clash;
        return;
    }
    // Comes after both checks, so a refused first key doesn't change the player's device.
    if (choosesDevice) game.devices->takeKeyboard(human);
    bind(code);
}

void KeyConfig::bind(int code) {
    controls.*controlSlots[prompt].slot = code;
    advance();
}

// A pad the other player holds is not taken; once a pad is chosen, only its presses bind. While the entries
// are chosen from, any pad moves through them as in every menu.
void KeyConfig::handlePadPress(const platform::PadPress& press) {
    if (!asking()) {
        // A control that menuKeyOf() maps to 0 does nothing here.
        if (const int key = menuKeyOf(press.control)) handleKey(key);
        return;
    }
    InputDevices& devices = *game.devices;
    if (askingAll && prompt == 0 && !devices.takePad(human, press.pad)) return;
    if (!device().usesPad || device().padId != press.pad) return;
    const std::string clash = padControlInUse(press.control, human, device().padBindings, slotsToCheck());
    if (!clash.empty()) {
        note = clash;
        return;
    }
    bindPad(press.control);
}

void KeyConfig::bindPad(int control) {
    // Writes the whole slot: the new control goes first and the second place is emptied.
    device().padBindings.*padSlots[prompt] = PadBindings::Slot{control, pad::none};
    advance();
}

void KeyConfig::advance() {
    MenuScreen::playMenuSound();
    note.clear();
    // In "all keys" 2 becomes 3, and 5 becomes -1, which ends the asking. A single key goes to -1
    // at once.
    prompt = askingAll && prompt + 1 < actionCount ? prompt + 1 : -1;
}

void KeyConfig::keepWhatWasBound() {
    controls = keysBefore;
    // The pad a player held may have gone meanwhile; following the pads drops it again.
    device() = deviceBefore;
    prompt = -1;
    note.clear();
}

// Binds the whole set or nothing: on a clash it returns before the first write, with the reason
// left in note.
void KeyConfig::bindSet(const Controls& set, const PadBindings& padSet) {
    note = setClash(set, human, otherControls());
    if (!note.empty()) return;
    controls = set;
    device().padBindings = padSet;
    MenuScreen::playMenuSound();
}

void runKeyConfig(Controls& controls, int human) {
    KeyConfig screen(controls, human);
    runScreen(screen);
}
