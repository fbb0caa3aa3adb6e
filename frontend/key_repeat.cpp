/*
 * Turns a held arrow into timed steps.
 */
#include "frontend/key_repeat.h"

#include "platform/key_codes.h"

namespace {

bool isArrow(int code) { return code == vk::left || code == vk::up || code == vk::right || code == vk::down; }

}  // namespace

void KeyRepeat::pressed(int code, double now) {
    repeating = isArrow(code) ? code : 0;
    next = now + firstDelay;
}

int KeyRepeat::due(double now, bool held) {
    if (!held) repeating = 0;
    if (repeating == 0 || now < next) return 0;
    next += interval;
    // With next at 0.4 and a call at 1.0, 0.48 is already past, so next becomes 1.08.
    if (next <= now) next = now + interval;
    return repeating;
}
