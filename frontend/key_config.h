#pragma once

#include <string>

#include "input/controls.h"
#include "frontend/menu_screen.h"
#include "input/input_devices.h"
#include "input/key_clash.h"

// A player's six keys, each an entry with the key bound now: Space on one asks for its new key, "all keys"
// asks for the six one after the other, "no keypad" binds the set for a keyboard without a numeric keypad
// in one step, "defaults" the player's first-run keys, and "back" or Escape leaves. While a key is asked
// for, Escape keeps what was bound before (all six of "all keys"). A key the match keeps for itself, or one
// this or the other player already has, is refused with a note saying why. The first answer of "all keys"
// chooses the device: a key the keyboard, a pad's button, stick direction or trigger that pad; the other
// answers come from the device the player uses.
class KeyConfig {
public:
    static constexpr int actionCount = 6;  // entries 0 to 5, in controlSlots order
    enum Entry { allKeysEntry = actionCount, noKeypadEntry, defaultsEntry, backEntry, entryCount };

    // human: 0 for player one, 1 for player two.
    KeyConfig(Controls& controls, int human);

    void drawEntries();
    void handleKey(int code);
    void handlePadPress(const platform::PadPress& press);
    // What "all keys" does: asks for all six in turn.
    void askAll();

    bool asking() const { return prompt >= 0; }

    MenuScreen frame{entryCount, false};
    int prompt = -1;  // the action asked for, or -1 while the entries are chosen from
    std::string note;  // why the last key was refused, or what Escape does now

private:
    void chooseEntry(int entry);
    void ask(int action, bool all);
    void answerKey(int code);
    void bind(int code);
    void bindPad(int control);
    void advance();
    void keepWhatWasBound();
    void bindSet(const Controls& set, const PadBindings& padSet);
    SlotMask slotsToCheck() const;
    HumanDevice& device() const;
    const Controls& otherControls() const;

    Controls& controls;
    int human;
    bool askingAll = false;
    Controls keysBefore;
    HumanDevice deviceBefore;
};

void runKeyConfig(Controls& controls, int human);
