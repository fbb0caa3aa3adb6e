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
    press({vk::space, vk::escape, vk::up, vk::enter, vk::space, vk::letterA});
    runKeyConfig(controls, 0);
    EXPECT_EQ(slots(controls),
              (std::vector<int>{vk::space, vk::escape, vk::up, vk::space, vk::letterA, vk::enter}));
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
