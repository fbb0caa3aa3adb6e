/*
 * Decides whether the keyboard or a pad drives each human, and reads that human's actions from it.
 * follow first releases pads that are gone and then places new ones, so a newcomer can fill a
 * place freed in the same call. A human with usesPad set and padId at -1 is waiting for a pad:
 * their actions are empty and do not fall back to the keyboard.
 */
#include "input/input_devices.h"

#include "input/key_names.h"
#include "input/pad_binding_text.h"

void InputDevices::follow(int humansPlaying) {
    dropMissingPads();
    // Ids grow with every connection, so the pads above the newest seen are the newcomers, oldest first.
    const int count = platform::padCount();
    for (int i = 0; i < count; ++i) {
        const int id = platform::padIdAt(i);
        // Each pad is placed at most once: with 3 the newest seen, ids 2, 3 and 5 place only 5.
        // One that found no taker is not tried again here.
        if (id <= newestPadSeen) continue;
        newestPadSeen = id;
        placeNewPad(id, humansPlaying);
    }
}

void InputDevices::dropMissingPads() {
    for (HumanDevice& human : humans) {
        // Only the id is cleared. usesPad and padGuid stay, so placeNewPad can give the pad back
        // to the same human when it returns under a new id.
        if (human.padId >= 0 && !platform::padConnected(human.padId)) human.padId = -1;
    }
}

namespace {

// The first human, player one before player two, that the rule picks; -1 for none.
template <class Rule>
int firstHuman(Rule picks) {
    for (int h = 0; h < localHumans; ++h) {
        if (picks(h)) return h;
    }
    return -1;
}

}  // namespace

void InputDevices::placeNewPad(int padId, int humansPlaying) {
    const platform::PadGuid guid = platform::padGuid(padId);
    // Three choices in turn: a human without a pad whose last one had this guid, then a playing
    // human whose pad is missing, then whoever has none. The last can move a human from the
    // keyboard to the pad.
    int taker = firstHuman([&](int h) { return humans[h].padId < 0 && humans[h].padGuid == guid; });
    if (taker < 0) taker = firstHuman([&](int h) { return padMissing(h) && h < humansPlaying; });
    if (taker < 0) taker = firstHuman([&](int h) { return humans[h].padId < 0; });
    if (taker >= 0) takePad(taker, padId);
}

Actions InputDevices::actions(int human, const Controls& keys) const {
    const HumanDevice& device = humans[human];
    if (!device.usesPad) return readKeys(keys);
    if (device.padId < 0) return Actions{};
    return readPad(device.padBindings, device.padId);
}

bool InputDevices::padMissing(int human) const { return humans[human].usesPad && humans[human].padId < 0; }

int InputDevices::holderOf(int padId) const {
    for (int h = 0; h < localHumans; ++h) {
        // Without the test for a negative id, -1 would match a human who has no pad.
        if (padId >= 0 && humans[h].padId == padId) return h;
    }
    return -1;
}

bool InputDevices::takePad(int human, int padId) {
    const int holder = holderOf(padId);
    // Another human's pad is refused, but taking one's own again succeeds.
    if (holder >= 0 && holder != human) return false;
    HumanDevice& device = humans[human];
    device.usesPad = true;
    device.padId = padId;
    device.padGuid = platform::padGuid(padId);
    return true;
}

void InputDevices::takeKeyboard(int human) {
    // padGuid is left as it was, so placeNewPad still prefers this human for a new pad with that
    // guid.
    humans[human].usesPad = false;
    humans[human].padId = -1;
}

const char* shownBinding(const HumanDevice& device, const Controls& keys, int slot) {
    // Shows just the first control bound to the slot. The same index is used for padSlots and
    // controlSlots, so both tables must keep the same order of actions.
    if (device.usesPad) return padControlLabel((device.padBindings.*padSlots[slot])[0]);
    return shownKeyName(keys.*controlSlots[slot].slot);
}
