// The end-to-end run has no real pad and xdotool presses only keys. With KELVO_TEST_PAD=1 in the
// environment, the game attaches a virtual pad and some keys drive it instead of the keyboard:
// F9 plugs it in or pulls it out; I, K, J, L the d-pad; U button A, O button B, Y button X;
// 7 and 8 the left and right shoulders; 9 the right trigger. Without the variable nothing changes.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/gamepads.h"
#include "platform/pad_events.h"
#include "platform/press_ring.h"

namespace platform {

namespace {

struct TestKey {
    SDL_Scancode scancode;
    int control;
};

constexpr TestKey testKeys[] = {
    {SDL_SCANCODE_I, pad::dpadUp},         {SDL_SCANCODE_K, pad::dpadDown},
    {SDL_SCANCODE_J, pad::dpadLeft},       {SDL_SCANCODE_L, pad::dpadRight},
    {SDL_SCANCODE_U, pad::a},              {SDL_SCANCODE_O, pad::b},
    {SDL_SCANCODE_Y, pad::x},              {SDL_SCANCODE_7, pad::leftShoulder},
    {SDL_SCANCODE_8, pad::rightShoulder},  {SDL_SCANCODE_9, pad::rightTrigger},
};

struct Change {
    int control = pad::none;
    bool down = false;
};

// A tap's press and release often arrive in one event pump, and a pad reports only its state when
// read, so the changes wait in a queue and the pad takes one each time SDL reads it.
struct TestPad {
    bool enabled = false;
    int id = -1;
    PressRing<Change, 32> changes;
};

TestPad& testPad() {
    static TestPad instance;
    return instance;
}

void applyNextChange(void*) {
    TestPad& test = testPad();
    if (test.changes.empty()) return;
    const Change change = test.changes.pop();
    setVirtualPad(test.id, change.control, change.down);
}

void plugIn(TestPad& test) {
    test.changes.clear();
    test.id = attachPad("Kelvo test pad", applyNextChange);
}

bool testPadWanted() {
    const char* value = std::getenv("KELVO_TEST_PAD");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

void startTestPad() {
    TestPad& test = testPad();
    test.enabled = testPadWanted();
    if (test.enabled) plugIn(test);
}

bool testPadTakesKey(const SDL_KeyboardEvent& event) {
    TestPad& test = testPad();
    if (!test.enabled) return false;
    const bool down = event.type == SDL_KEYDOWN;
    if (event.keysym.scancode == SDL_SCANCODE_F9) {
        if (down && !event.repeat) {
            if (test.id >= 0) {
                detachPad(test.id);
                test.id = -1;
            } else {
                plugIn(test);
            }
        }
        return true;
    }
    for (const TestKey& key : testKeys) {
        if (key.scancode != event.keysym.scancode) continue;
        if (test.id >= 0 && !event.repeat) test.changes.push(Change{key.control, down});
        return true;
    }
    return false;
}

}  // namespace platform
