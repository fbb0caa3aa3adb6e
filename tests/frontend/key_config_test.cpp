#include "frontend/key_config.h"

#include <gtest/gtest.h>

#include "menu_fixture.h"

using namespace menu_test;

namespace {

class KeyConfigScreen : public MenuTest {};

std::vector<int> slots(const Controls& c) {
    return {c.jump, c.left, c.right, c.weaponUp, c.weaponDown, c.fire};
}

}  // namespace

TEST_F(KeyConfigScreen, AsksForTheKeysInOrderAndFillsTheirSlots) {
    const char* prompts[] = {"PRESS KEY JUMP", "PRESS KEY LEFT",      "PRESS KEY RIGHT",
                             "PRESS KEY FIRE", "PRESS KEY WEAPON UP", "PRESS KEY WEAPON DOWN"};
    Controls controls;
    KeyConfig screen(controls, 0);
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(screen.frame.done);
        press({vk::letterA + k});
        runScreenFrame(screen);
        // The frame shows the prompt that was current when it began.
        EXPECT_EQ(textAt(screen.frame.canvas, 200, 200), prompts[k]);
        EXPECT_EQ(playingSounds(), k + 1);
    }
    EXPECT_TRUE(screen.frame.done);
    // Slots in their own order: jump, left, right, weapon up, weapon down, fire.
    const int a = vk::letterA;
    EXPECT_EQ(slots(controls), (std::vector<int>{a, a + 1, a + 2, a + 4, a + 5, a + 3}));
}

TEST_F(KeyConfigScreen, TakesAnyKeyAndSeveralInOneFrame) {
    Controls controls;
    press({vk::space, vk::down, vk::up, vk::enter, vk::space, vk::letterA});
    runKeyConfig(controls, 0);
    EXPECT_EQ(slots(controls),
              (std::vector<int>{vk::space, vk::down, vk::up, vk::space, vk::letterA, vk::enter}));
}

TEST_F(KeyConfigScreen, KeysAfterTheSixthInTheLastFrameBindNothing) {
    Controls controls;
    KeyConfig screen(controls, 0);
    press({vk::letterA, vk::letterA, vk::letterA, vk::letterA, vk::letterA});
    runScreenFrame(screen);
    EXPECT_FALSE(screen.frame.done);
    press({vk::letterA + 1, vk::letterA + 2});
    runScreenFrame(screen);
    EXPECT_TRUE(screen.frame.done);
    const int a = vk::letterA;
    EXPECT_EQ(slots(controls), (std::vector<int>{a, a, a, a, a + 1, a}));
    EXPECT_FALSE(platform::console().keyWaiting());
    EXPECT_EQ(playingSounds(), 6);
}

TEST_F(KeyConfigScreen, ConfiguringOnePlayerLeavesTheOthersKeys) {
    press({vk::letterA, vk::letterA, vk::letterA, vk::letterA, vk::letterA, vk::letterA});
    runKeyConfig(*game.controls2, 1);
    EXPECT_EQ(slots(*game.controls2), std::vector<int>(6, vk::letterA));
    EXPECT_EQ(slots(*game.controls1), slots(Controls{}));
}

TEST_F(KeyConfigScreen, SaysWhoseKeysItSetsAndTheKeyBoundNow) {
    struct Case {
        int human;
        const char* heading;
        Controls controls;
        std::vector<const char*> now;  // before each of the six prompts
    };
    const Case cases[] = {
        {0, "player one's keys", Controls{},
         {"now keypad 8", "now keypad 4", "now keypad 6", "now insert", "now home", "now end"}},
        {1, "player two's keys", playerTwoControls(),
         {"now w", "now a", "now d", "now space", "now e", "now q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        Controls controls = c.controls;
        KeyConfig screen(controls, c.human);
        for (int k = 0; k < 6; ++k) {
            runScreenFrame(screen);
            EXPECT_EQ(textAt(screen.frame.canvas, 200, 100), c.heading);
            EXPECT_EQ(textAt(screen.frame.canvas, 200, 260), c.now[k]);
            press({vk::letterA + 25});
            runScreenFrame(screen);
        }
        EXPECT_TRUE(screen.frame.done);
    }
}

TEST_F(KeyConfigScreen, RefusesTheKeysTheMatchKeepsWithAVisibleNote) {
    Controls controls;
    KeyConfig screen(controls, 0);
    press({vk::escape});
    runScreenFrame(screen);
    EXPECT_EQ(screen.prompt, 0);
    EXPECT_EQ(controls.jump, Controls{}.jump);
    EXPECT_EQ(playingSounds(), 0);
    runScreenFrame(screen);
    EXPECT_EQ(textAt(screen.frame.canvas, 40, 330), "ESCAPE ENDS A MATCH");
    EXPECT_EQ(textAt(screen.frame.canvas, 40, 385), "choose another key");
    EXPECT_EQ(textAt(screen.frame.canvas, 200, 200), "PRESS KEY JUMP");
    // The next key is taken, and the note goes.
    press({vk::space});
    runScreenFrame(screen);
    runScreenFrame(screen);
    EXPECT_EQ(controls.jump, vk::space);
    EXPECT_EQ(textAt(screen.frame.canvas, 40, 330), "");
}
