/*
 * Plays the key settings screen by queuing key presses, running frames and reading back the
 * bindings, the note and the text on the canvas. KeyConfig works on the Controls object it is
 * given, so a test sees new bindings there at once. Clashes between players are judged against the
 * two sets held in the global game object, so those tests change these sets first. While the
 * screen asks for a key, a press is an answer; otherwise it moves or chooses among the entries.
 * The last test checks the set without keypad keys directly, with no screen.
 */
#include "frontend/key_config.h"

#include <gtest/gtest.h>

#include <set>

#include "input/key_clash.h"
#include "input/key_names.h"
#include "menu_fixture.h"
#include "world/game_font.h"

using namespace menu_test;

namespace {

class KeyConfigScreen : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        writeBmp("small.bmp", 320, 200, codedSmallGlyph);
        game.gameFont = std::make_unique<GameFont>("small.bmp", 21);
    }
    // The font and the device state are cleared before the base fixture comes down, and the fresh
    // devices keep one test's key state from reaching the next.
    void TearDown() override {
        game.gameFont.reset();
        *game.devices = InputDevices{};
        MenuTest::TearDown();
    }
};

// Lists the bindings with fire last, whereas the screen shows and asks for fire fourth. Keys g to
// l answered in screen order therefore read g, h, i, k, l, j here.
std::vector<int> slots(const Controls& c) {
    return {c.jump, c.left, c.right, c.weaponUp, c.weaponDown, c.fire};
}

constexpr int g = vk::letterA + 6;  // g to l: none of them player two's defaults

// Row k of the six actions in screen order: jump is at 86 and the last action at 286, with the two
// rows of other entries following at 326 and 366.
int rowY(int action) { return 86 + 40 * action; }

// Keys pressed and each answered in a frame of its own.
void answer(KeyConfig& screen, std::initializer_list<int> keys) {
    // A frame for each key lets a key act on the state the one before it left. Tests of several
    // keys in one frame call press directly.
    for (int key : keys) {
        press({key});
        runScreenFrame(screen);
    }
}

}  // namespace

TEST_F(KeyConfigScreen, ShowsEachActionWithItsKeyAndWhoseKeysTheyAre) {
    struct Case {
        int human;
        const char* heading;
        Controls controls;
        std::vector<const char*> keys;
    };
    const Case cases[] = {
        {0, "player one's keys", Controls{}, {"keypad 8", "keypad 4", "keypad 6", "insert", "home", "end"}},
        {1, "player two's keys", playerTwoControls(), {"w", "a", "d", "space", "e", "q"}},
    };
    const char* actions[] = {"JUMP", "left", "right", "fire", "next weapon", "previous weapon"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        // A copy, because the screen takes a set it may change and the cases are constant.
        Controls controls = c.controls;
        KeyConfig screen(controls, c.human);
        runScreenFrame(screen);
        const Image& canvas = screen.frame.canvas;
        EXPECT_EQ(textAt(canvas, 40, 44), c.heading);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(textAt(canvas, 40, rowY(k), 16), actions[k]);
            std::string key = c.keys[k];
            // The selected entry is drawn in capitals, its key included, and a new screen starts
            // on jump.
            if (k == 0) std::transform(key.begin(), key.end(), key.begin(), ::toupper);
            EXPECT_EQ(textAt(canvas, 360, rowY(k), 14), key);
        }
        EXPECT_EQ(textAt(canvas, 40, 326, 16), "all keys");
        EXPECT_EQ(textAt(canvas, 360, 326, 14), "no keypad");
        EXPECT_EQ(textAt(canvas, 40, 366, 16), "defaults");
        EXPECT_EQ(textAt(canvas, 360, 366, 14), "back");
    }
}

TEST_F(KeyConfigScreen, AllKeysAsksForTheSixInOrderAndFillsTheirSlots) {
    Controls controls;
    KeyConfig screen(controls, 0);
    // Up from jump reaches "back", then "defaults", "no keypad" and "all keys".
    answer(screen, {vk::up, vk::up, vk::up, vk::up, vk::space});
    ASSERT_TRUE(screen.asking());
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        // A frame without a key, so that the prompt is drawn on this row before it is answered.
        runScreenFrame(screen);
        EXPECT_EQ(textAt(screen.frame.canvas, 360, rowY(k), 14), "PRESS A KEY");
        answer(screen, {g + k});
    }
    EXPECT_FALSE(screen.asking());
    EXPECT_FALSE(screen.frame.done);
    // Slots in their own order: jump, left, right, next weapon, previous weapon, fire.
    EXPECT_EQ(slots(controls), (std::vector<int>{g, g + 1, g + 2, g + 4, g + 5, g + 3}));
    // Draws the screen once more after the sixth answer. Fire was asked fourth, so its row shows
    // j.
    runScreenFrame(screen);
    EXPECT_EQ(textAt(screen.frame.canvas, 360, rowY(3), 14), "j");
    EXPECT_EQ(textAt(screen.frame.canvas, 40, 326, 16), "ALL KEYS");
}

TEST_F(KeyConfigScreen, SeveralKeysInOneFrameBindInTurnAndTheOnesAfterTheSixthBindNothing) {
    Controls controls;
    KeyConfig screen(controls, 0);
    screen.askAll();
    // Jump, left, right, fire, next weapon and previous weapon take the first six in that order,
    // so z goes to fire and right Ctrl to previous weapon. Up, down and enter are bound here
    // instead of moving or choosing, and the seventh key is dropped without a sound.
    press({vk::down, vk::up, vk::enter, vk::letterA + 25, g, vk::rightControl, g + 1});
    runScreenFrame(screen);
    EXPECT_EQ(slots(controls), (std::vector<int>{vk::down, vk::up, vk::enter, g, vk::rightControl,
                                                 vk::letterA + 25}));
    EXPECT_FALSE(screen.asking());
    EXPECT_EQ(playingSounds(), 6);
}

// Each refused key leaves the binding and says who has it; the next free key is taken and the note goes.
TEST_F(KeyConfigScreen, RefusesAKeyThisOrTheOtherPlayerHasWithANoteNamingWho) {
    struct Case {
        int human;
        int action;
        int key;
        const char* note;
    };
    const Case cases[] = {
        {1, 3, vk::insert, "insert is player one's fire"},
        {1, 0, vk::letterA + 4, "e is player two's next weapon"},
        {0, 5, vk::space, "space is player two's fire"},
        {0, 0, vk::pause, "pause pauses a match"},
        {0, 1, vk::letterP, "p pauses a match"},
        // An old file's side-less Ctrl stands for both sides.
        {1, 2, vk::rightControl, "right ctrl is player one's previous weapon"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        // The case before has bound a key, so both players start again from known sets.
        resetSettings();
        game.controls1->weaponDown = vk::control;
        Controls& controls = c.human == 0 ? *game.controls1 : *game.controls2;
        const Controls before = controls;
        KeyConfig screen(controls, c.human);
        // The action number counts rows down from jump, where the selection starts.
        for (int k = 0; k < c.action; ++k) answer(screen, {vk::down});
        answer(screen, {vk::space});
        // Drops the sounds of moving and choosing, so that the count below speaks for the refused
        // key alone.
        silence();
        answer(screen, {c.key});
        EXPECT_TRUE(screen.asking());
        EXPECT_EQ(slots(controls), slots(before));
        EXPECT_EQ(playingSounds(), 0);
        EXPECT_EQ(screen.note, c.note);
        runScreenFrame(screen);
        EXPECT_EQ(smallTextAt(screen.frame.canvas, 40, 396, 60), c.note);
        // A free key straight after the refusal is taken without choosing the row again.
        answer(screen, {vk::f1 + 7});
        // The slot is a pointer to a member of Controls, and the table runs in the screen's order,
        // so the row number picks the right field.
        EXPECT_EQ(controls.*controlSlots[c.action].slot, vk::f1 + 7);
        EXPECT_FALSE(screen.asking());
        EXPECT_EQ(screen.note, "");
    }
}

TEST_F(KeyConfigScreen, AllKeysRefusesAKeyGivenEarlierInTheSameRunButNotTheOnesItReplaces) {
    Controls controls;
    KeyConfig screen(controls, 0);
    screen.askAll();
    // Keypad 4 is left's key until left is answered: jump may take it.
    answer(screen, {vk::numpad4, vk::numpad4});
    EXPECT_EQ(screen.note, "keypad 4 is player one's jump");
    // The run waits at left, the refused action, and keeps the answer already given for jump.
    EXPECT_EQ(screen.prompt, 1);
    // Five keys finish the run, since jump has been answered.
    answer(screen, {g, g + 1, g + 2, g + 3, g + 4});
    EXPECT_EQ(slots(controls), (std::vector<int>{vk::numpad4, g, g + 1, g + 3, g + 4, g + 2}));
}

TEST_F(KeyConfigScreen, OneKeyChangesAloneAndEscapeKeepsWhatWasBoundBefore) {
    Controls& controls = *game.controls1;
    KeyConfig screen(controls, 0);
    // Left: Space, then its new key.
    answer(screen, {vk::down, vk::space});
    runScreenFrame(screen);
    EXPECT_EQ(textAt(screen.frame.canvas, 360, rowY(1), 14), "PRESS A KEY");
    EXPECT_EQ(screen.note, "escape keeps keypad 4");
    answer(screen, {g});
    Controls want;
    want.left = g;
    EXPECT_EQ(slots(controls), slots(want));
    EXPECT_FALSE(screen.asking());
    // Right: Escape keeps keypad 6.
    answer(screen, {vk::down, vk::space, vk::escape});
    // Escape ends the question but not the screen.
    EXPECT_FALSE(screen.asking());
    EXPECT_FALSE(screen.frame.done);
    EXPECT_EQ(slots(controls), slots(want));
    // All keys: two answered, then Escape keeps all six as they were.
    answer(screen, {vk::down, vk::down, vk::down, vk::down, vk::space, g + 1, g + 2, vk::escape});
    // The run's answers for jump and left are both undone. Left goes back to g, the key it had
    // when the run began, not to its default.
    EXPECT_EQ(slots(controls), slots(want));
    EXPECT_FALSE(screen.asking());
    // Escape on the entries leaves, as "back" does.
    answer(screen, {vk::escape});
    EXPECT_TRUE(screen.frame.done);
    EXPECT_EQ(slots(controls), slots(want));
}

TEST_F(KeyConfigScreen, BackLeavesAndLeftAndRightCrossTheRowsOfTwo) {
    KeyConfig screen(*game.controls1, 0);
    // Up from the first entry wraps to "back" at the lower right, and Left crosses to "defaults".
    answer(screen, {vk::up, vk::left});
    EXPECT_EQ(screen.frame.selection, KeyConfig::defaultsEntry);
    // Up and Down go through the entries one by one, so Up from "defaults" is already "no keypad".
    // That is in the right column, and Right leaves it there.
    answer(screen, {vk::up, vk::right});
    EXPECT_EQ(screen.frame.selection, KeyConfig::noKeypadEntry);
    answer(screen, {vk::left});
    EXPECT_EQ(screen.frame.selection, KeyConfig::allKeysEntry);
    // Down twice passes "no keypad" and reaches "defaults", Right crosses to "back", and Enter
    // chooses as Space does.
    answer(screen, {vk::down, vk::down, vk::right, vk::enter});
    EXPECT_TRUE(screen.frame.done);
}

TEST_F(KeyConfigScreen, TheNoKeypadSetAndTheDefaultsAreOneStepEachAndRefusedWhenTheyClash) {
    KeyConfig one(*game.controls1, 0);
    // "no keypad" is up three from jump.
    answer(one, {vk::up, vk::up, vk::up, vk::space});
    EXPECT_EQ(slots(*game.controls1), slots(noKeypadControls()));
    EXPECT_EQ(one.note, "");
    // The same keys for player two would clash with player one's now.
    KeyConfig two(*game.controls2, 1);
    answer(two, {vk::up, vk::up, vk::up, vk::space});
    EXPECT_EQ(two.note, "up is player one's jump");
    // A clash on one key refuses the whole set, so none of it is bound.
    EXPECT_EQ(slots(*game.controls2), slots(playerTwoControls()));
    // "defaults", below "all keys", gives each player their first-run keys, unless the other has one.
    game.controls1->weaponUp = vk::letterA + 22;
    // A key outside the defaults, so that a refused reset can be told from one that was carried
    // out.
    game.controls2->fire = g;
    answer(two, {vk::down, vk::space});
    EXPECT_EQ(two.note, "w is player one's next weapon");
    EXPECT_EQ(game.controls2->fire, g);
    // Player one's own reset gives up w, which clears the way for player two.
    answer(one, {vk::down, vk::space});
    EXPECT_EQ(slots(*game.controls1), slots(Controls{}));
    // The selection is still on "defaults", so Space alone tries again and now succeeds.
    answer(two, {vk::space});
    EXPECT_EQ(two.note, "");
    EXPECT_EQ(slots(*game.controls2), slots(playerTwoControls()));
}

TEST(KeySets, TheNoKeypadSetClashesWithNothing) {
    const Controls set = noKeypadControls();
    // Collects the keys so that one used for two actions would leave fewer than six.
    std::set<int> keys;
    for (const ControlSlot& slot : controlSlots) {
        const int key = set.*slot.slot;
        SCOPED_TRACE(shownKeyName(key));
        keys.insert(key);
        EXPECT_NE(keyName(key), nullptr);
        // Null means that a match does not keep the key for itself, as it does Pause and P.
        EXPECT_EQ(matchKeyReason(key), nullptr);
        EXPECT_FALSE(vk::eitherSide(key)) << "one side only, so the other stays free";
        EXPECT_EQ(keyInUse(key, 0, set, 0, playerTwoControls()), "");
        // A numeric keypad is what the set is for doing without.
        EXPECT_FALSE(key >= vk::numpad0 && key <= vk::numpad0 + 9);
    }
    EXPECT_EQ(keys.size(), 6u);
    EXPECT_EQ(setClash(set, 0, playerTwoControls()), "");
    // Player one's defaults stay as they were.
    EXPECT_EQ(slots(Controls{}), (std::vector<int>{vk::numpad8, vk::numpad4, vk::numpad6, vk::home, vk::end,
                                                   vk::insert}));
}
