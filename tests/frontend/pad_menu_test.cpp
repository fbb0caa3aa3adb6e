// The menus with a pad: hot-plugging, moving and choosing, the credits, held directions and the key
// configuration of a pad player.
#include <gtest/gtest.h>

#include "frontend/key_config.h"
#include "frontend/main_menu.h"
#include "frontend/new_game_menu.h"
#include "frontend/options_menu.h"
#include "menu_fixture.h"
#include "support/virtual_pad.h"

using namespace menu_test;

namespace {

// Wraps each test in a device reset that runs inside the base fixture's lifetime: after its SetUp
// and before its TearDown. A pad assignment or a binding made by one test is thereby kept from
// deciding the result of the next.
class PadMenus : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        resetDevices();
    }
    void TearDown() override {
        resetDevices();
        MenuTest::TearDown();
    }

    InputDevices& devices() { return *game.devices; }
};

}  // namespace

TEST_F(PadMenus, APadPluggedInMidMenuIsTakenByPlayerOne) {
    NewGameMenu menu;
    // The frame before the pad exists gives the baseline; the pad is noticed by the next frame of
    // the same open menu, without the menu being made again.
    runScreenFrame(menu);
    EXPECT_FALSE(devices().humans[0].usesPad);
    VirtualPad pad;
    runScreenFrame(menu);
    EXPECT_TRUE(devices().humans[0].usesPad);
    EXPECT_EQ(devices().humans[0].padId, pad.id);
    EXPECT_FALSE(devices().humans[1].usesPad);
}

TEST_F(PadMenus, TheDpadAndStickChooseAndChangeLikeTheArrows) {
    struct Step {
        int control;
        int selection;
        int twoPlayers;
    };
    // The rows run in order on one menu, so each expectation builds on the row before. Up and down
    // move the selection, left and right change twoPlayers while entry 0 is selected. The y button
    // must change nothing, and the last dpadUp wraps from entry 0 to entryCount - 1.
    const Step steps[] = {
        {pad::dpadRight, 0, 1},     {pad::leftStickDown, 1, 1}, {pad::dpadDown, 2, 1},
        {pad::leftStickUp, 1, 1},   {pad::dpadUp, 0, 1},        {pad::leftStickLeft, 0, 0},
        {pad::leftStickRight, 0, 1}, {pad::dpadLeft, 0, 0},     {pad::y, 0, 0},
        {pad::dpadUp, NewGameMenu::entryCount - 1, 0},
    };
    NewGameMenu menu;
    VirtualPad pad;
    for (const Step& step : steps) {
        SCOPED_TRACE(platform::padControlName(step.control));
        pad.tap(step.control);
        runScreenFrame(menu);
        EXPECT_EQ(menu.frame.selection, step.selection);
        EXPECT_EQ(game.twoPlayers, step.twoPlayers);
    }
}

TEST_F(PadMenus, AActivatesLikeSpaceAndBLeavesTheCreditsLikeEscape) {
    MainMenu menu;
    VirtualPad pad;
    // Both taps wait for the same frame and are handled in order: up wraps from the first entry to
    // exit, then A activates it.
    pad.tap(pad::dpadUp);
    pad.tap(pad::a);
    runScreenFrame(menu);
    ASSERT_TRUE(menu.frame.done) << "A on exit";
    // B has to be queued beforehand, because showCredits blocks until it reads it.
    pad.tap(pad::b);
    menu.showCredits();  // returns once B is read
    // The press that closed the credits must be used up, or the next screen would read it as its
    // own.
    EXPECT_FALSE(platform::console().keyWaiting());
}

TEST_F(PadMenus, AHeldDirectionRepeatsLikeAHeldArrowUntilItIsLetGo) {
    OptionsMenu menu;
    VirtualPad pad;
    pad.hold(pad::leftStickDown);
    // Bounded, so a pad that never repeats fails instead of hanging.
    for (int frame = 0; frame < 2000 && menu.frame.selection < 3; ++frame) {
        runScreenFrame(menu);
        // Real time has to pass between frames for a held direction to repeat; 2000 frames of at
        // least 1 ms give it about two seconds to reach entry 3.
        SDL_Delay(1);
    }
    EXPECT_EQ(menu.frame.selection, 3);
    pad.release(pad::leftStickDown);
    // One frame takes in the release before the selection is recorded, so a last step made in that
    // frame does not count as a repeat after letting go.
    runScreenFrame(menu);
    const int released = menu.frame.selection;
    for (int frame = 0; frame < 60; ++frame) {
        runScreenFrame(menu);
        SDL_Delay(1);
    }
    EXPECT_EQ(menu.frame.selection, released);
    // Buttons do not repeat.
    pad.hold(pad::a);
    int code = 0;
    // The pad reports its presses as key codes: A arrives as space and counts as held while the
    // button is down, whereas down has ended with the stick's release.
    ASSERT_TRUE(devices().menuPad.nextPress(code));
    EXPECT_EQ(code, vk::space);
    EXPECT_TRUE(devices().menuPad.holds(vk::space));
    EXPECT_FALSE(devices().menuPad.holds(vk::down));
}

TEST_F(PadMenus, APadPlayerBindsButtonsStickDirectionsAndTriggers) {
    VirtualPad first;
    VirtualPad second;
    KeyConfig screen(*game.controls2, 1);
    screen.askAll();
    // The first frame hands out the pads in the order they were plugged in, which makes the second
    // one the pad that this screen, set up for player index 1, listens to.
    runScreenFrame(screen);
    ASSERT_EQ(devices().holderOf(first.id), 0);
    ASSERT_EQ(devices().holderOf(second.id), 1);
    const Controls keysBefore = *game.controls2;

    first.tap(pad::b);  // player one's pad binds nothing here
    runScreenFrame(screen);
    EXPECT_EQ(screen.prompt, 0);
    struct Answer {
        int control;
        int amount;  // sticks and triggers: how far
    };
    // In the order of the prompts: jump, left, right, fire, weaponUp, weaponDown. An amount of 0
    // means a button tap; the right stick goes only 2000 past the dead zone, which must be enough
    // to bind.
    const Answer answers[] = {{pad::b, 0},
                              {pad::leftStickLeft, 30000},
                              {pad::rightStickRight, pad::deadZone + 2000},
                              {pad::leftTrigger, 32767},
                              {pad::y, 0},
                              {pad::rightStickDown, 32767}};
    for (const Answer& answer : answers) {
        SCOPED_TRACE(platform::padControlName(answer.control));
        // Skipped at prompt 0, where a key would put the player back on the keyboard instead of
        // being ignored.
        if (screen.prompt > 0) press({vk::letterA});  // keys are not this pad player's
        if (answer.amount > 0) {
            second.move(answer.control, answer.amount);
            // Going back to rest completes the push, so the next answer starts from a centred
            // stick or trigger.
            second.move(answer.control, 0);
        } else {
            second.tap(answer.control);
        }
        runScreenFrame(screen);
        if (screen.prompt == 1) {
            // The screen says whose pad it sets and what the pad has for the next action now.
            runScreenFrame(screen);
            EXPECT_EQ(textAt(screen.frame.canvas, 40, 44), "player two's pad");
            EXPECT_EQ(textAt(screen.frame.canvas, 360, 126, 14), "PRESS A KEY");
            // The screen is asking for left, so right has not been answered yet and still shows
            // its default.
            EXPECT_EQ(textAt(screen.frame.canvas, 360, 166, 14), "dpad right");
        }
    }
    EXPECT_FALSE(screen.asking());
    // One sound for each of the six answers; the first pad's tap and the five ignored keys add
    // none.
    EXPECT_EQ(playingSounds(), 6);
    const PadBindings& bound = devices().humans[1].padBindings;
    using Slot = PadBindings::Slot;
    // A new binding replaces the whole slot, so its second place ends up as none and no default
    // stays beside it.
    EXPECT_EQ(bound.jump, (Slot{pad::b, pad::none}));
    EXPECT_EQ(bound.left, (Slot{pad::leftStickLeft, pad::none}));
    EXPECT_EQ(bound.right, (Slot{pad::rightStickRight, pad::none}));
    EXPECT_EQ(bound.fire, (Slot{pad::leftTrigger, pad::none}));
    EXPECT_EQ(bound.weaponUp, (Slot{pad::y, pad::none}));
    EXPECT_EQ(bound.weaponDown, (Slot{pad::rightStickDown, pad::none}));
    EXPECT_EQ(devices().humans[0].padBindings, PadBindings{});
    EXPECT_EQ(game.controls2->jump, keysBefore.jump);

    second.move(pad::leftTrigger, 32767);
    second.move(pad::rightStickRight, 20000);
    // Comparing all the bits also proves that the two held controls trigger no other action.
    EXPECT_EQ(devices().actions(1, *game.controls2).bits, Actions::fire | Actions::right);
    second.hold(pad::a);  // the default jump button no longer jumps
    EXPECT_FALSE(devices().actions(1, *game.controls2).has(Actions::jump));
}

TEST_F(PadMenus, AKeyAtTheFirstPromptPutsAPadPlayerBackOnTheKeyboard) {
    VirtualPad pad;
    KeyConfig screen(*game.controls1, 0);
    screen.askAll();
    runScreenFrame(screen);
    ASSERT_TRUE(devices().humans[0].usesPad);
    // This one key does two things: it moves the player to the keyboard, freeing the pad, and it
    // is taken as the answer for jump, so the next prompt is left.
    press({vk::letterA + 6});
    runScreenFrame(screen);
    EXPECT_FALSE(devices().humans[0].usesPad);
    EXPECT_EQ(devices().holderOf(pad.id), -1);
    pad.tap(pad::x);  // the keyboard's player: the pad binds nothing
    runScreenFrame(screen);
    EXPECT_EQ(screen.prompt, 1);
    press({vk::letterA + 7});
    runScreenFrame(screen);
    EXPECT_EQ(game.controls1->jump, vk::letterA + 6);
    EXPECT_EQ(game.controls1->left, vk::letterA + 7);
}

TEST_F(PadMenus, APadAtTheFirstPromptTakesAKeyboardPlayerToThatPad) {
    VirtualPad pad;
    NewGameMenu menu;
    runScreenFrame(menu);
    // Player one took the pad in the menu frame above. Freeing it leaves both players on the
    // keyboard, so the press at the prompt is what brings the pad to player two, and the same
    // press is bound to jump.
    devices().takeKeyboard(0);  // the pad is free
    KeyConfig screen(*game.controls2, 1);
    screen.askAll();
    pad.tap(pad::rightShoulder);
    runScreenFrame(screen);
    EXPECT_TRUE(devices().humans[1].usesPad);
    EXPECT_EQ(devices().holderOf(pad.id), 1);
    EXPECT_EQ(devices().humans[1].padBindings.jump, (PadBindings::Slot{pad::rightShoulder, pad::none}));
}
