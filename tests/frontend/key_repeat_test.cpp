/*
 * Checks how a held key repeats, first on KeyRepeat alone with made-up times, then through whole
 * screens fed with SDL key events. pressed() starts the wait for a key, and due() is asked at
 * later times whether that key steps again, with 0 for no step. The screen tests push a key down
 * without its release, so it stays held while frames run in real time.
 */
#include "frontend/key_repeat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/key_config.h"
#include "frontend/options_menu.h"
#include "menu_fixture.h"
#include "platform/key_codes.h"

using namespace menu_test;

TEST(KeyRepeat, AHeldArrowRepeatsAfterTheFirstDelayThenAtItsInterval) {
    struct Step {
        double now;
        bool held;
        int expected;
    };
    struct Case {
        const char* name;
        int pressed;
        std::vector<Step> steps;
    };
    const int down = vk::down;
    // The first step comes about 0.4 s after the press at 0.0, so 0.39 gives nothing and 0.41
    // gives the key. Steps missed by a late frame are dropped: after the one at 2.0, a second call
    // at 2.0 gives 0. A release ends the repeat for good, so held again at 0.6 gives nothing
    // without a new press.
    const Case cases[] = {
        {"waits out the first delay", down, {{0.1, true, 0}, {0.39, true, 0}, {0.41, true, down}}},
        {"then every interval",
         down,
         {{0.41, true, down}, {0.45, true, 0}, {0.50, true, down}, {0.58, true, down}}},
        {"a late frame gives one step", down, {{2.0, true, down}, {2.0, true, 0}, {2.09, true, down}}},
        {"a released arrow stops", down, {{0.41, true, down}, {0.45, false, 0}, {0.6, true, 0}}},
        {"space does not repeat", vk::space, {{0.5, true, 0}, {1.0, true, 0}}},
        {"nor do letters", vk::letterA, {{0.5, true, 0}}},
        {"every arrow does", vk::left, {{0.41, true, vk::left}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyRepeat repeat;
        repeat.pressed(c.pressed, 0.0);
        for (const Step& step : c.steps) EXPECT_EQ(repeat.due(step.now, step.held), step.expected) << step.now;
    }
    // Another press starts the wait again, for the new key.
    KeyRepeat repeat;
    repeat.pressed(vk::down, 0.0);
    // This moves the first step from about 0.4 to about 0.7.
    repeat.pressed(vk::up, 0.3);
    EXPECT_EQ(repeat.due(0.5, true), 0);
    EXPECT_EQ(repeat.due(0.71, true), vk::up);
    repeat.pressed(vk::space, 0.8);
    EXPECT_EQ(repeat.due(1.5, true), 0);
}

class HeldArrow : public MenuTest {};

TEST_F(HeldArrow, KeepsMovingAMenusSelectionUntilItIsReleased) {
    OptionsMenu menu;
    pushKeyEvent(vk::down, SDL_KEYDOWN);  // held, not released
    // Frames until the held key has stepped on past its own press; bounded, so a screen that never
    // repeats fails instead of hanging.
    for (int frame = 0; frame < 2000 && menu.frame.selection < 3; ++frame) {
        runScreenFrame(menu);
        SDL_Delay(1);
    }
    EXPECT_EQ(menu.frame.selection, 3);
    pushKeyEvent(vk::down, SDL_KEYUP);
    runScreenFrame(menu);
    // Read after the frame that takes the release, so a last step within that frame is not counted
    // as movement.
    const int released = menu.frame.selection;
    for (int frame = 0; frame < 60; ++frame) {
        runScreenFrame(menu);
        SDL_Delay(1);
    }
    EXPECT_EQ(menu.frame.selection, released);
}

TEST_F(HeldArrow, DoesNotRepeatOnTheKeyConfiguration) {
    Controls controls;
    KeyConfig screen(controls, 0);
    screen.askAll();
    pushKeyEvent(vk::down, SDL_KEYDOWN);
    // At 1 ms or more a frame this lasts at least 0.7 s, past the first delay; a repeat would push
    // prompt beyond 1.
    for (int frame = 0; frame < 700; ++frame) {
        runScreenFrame(screen);
        SDL_Delay(1);
    }
    EXPECT_EQ(screen.prompt, 1);
}
