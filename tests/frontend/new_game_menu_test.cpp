#include "frontend/new_game_menu.h"

#include <gtest/gtest.h>

#include "menu_fixture.h"

using namespace menu_test;

namespace {

class NewGameScreen : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        game.skinList = makeList("skins", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 50, 80);
    }
};

bool sameKeys(const Controls& a, const Controls& b) {
    return a.jump == b.jump && a.left == b.left && a.right == b.right && a.fire == b.fire &&
           a.weaponUp == b.weaponUp && a.weaponDown == b.weaponDown;
}

}  // namespace

TEST_F(NewGameScreen, ShowsItsEntriesAndTheNumberOfPlayers) {
    NewGameMenu menu;
    runScreenFrame(menu);
    const Image& canvas = menu.frame.canvas;
    EXPECT_EQ(textAt(canvas, 200, 100), "ONE PLAYER");
    EXPECT_EQ(textAt(canvas, 200, 200), "configure player one");
    EXPECT_EQ(textAt(canvas, 200, 300), "configure player two");
    EXPECT_EQ(textAt(canvas, 40, 370, 5), "back");
    EXPECT_EQ(textAt(canvas, 300, 370), "accept");
}

TEST_F(NewGameScreen, RightMeansTwoPlayersAndLeftOneWithoutASample) {
    NewGameMenu menu;
    press({vk::right});
    runScreenFrame(menu);
    runScreenFrame(menu);
    EXPECT_EQ(game.twoPlayers, 1);
    EXPECT_EQ(textAt(menu.frame.canvas, 200, 100), "TWO PLAYERS");
    press({vk::right});
    runScreenFrame(menu);
    EXPECT_EQ(game.twoPlayers, 1);
    press({vk::left, vk::space});
    runScreenFrame(menu);
    runScreenFrame(menu);
    EXPECT_EQ(game.twoPlayers, 0);
    EXPECT_EQ(textAt(menu.frame.canvas, 200, 100), "ONE PLAYER");
    EXPECT_EQ(playingSounds(), 0);
    EXPECT_FALSE(menu.frame.done);
}

TEST_F(NewGameScreen, LeftAndRightElsewhereDoNothing) {
    NewGameMenu menu;
    press({vk::down, vk::right, vk::down, vk::right, vk::down, vk::left, vk::down, vk::right});
    runScreenFrame(menu);
    EXPECT_EQ(game.twoPlayers, 0);
    EXPECT_EQ(playingSounds(), 4);
}

TEST_F(NewGameScreen, ConfiguringAPlayerChoosesTheSkinThenAllSixKeys) {
    struct Case {
        int entry;
        int GameState::*skin;
        int skinAfter;
    };
    const int a = vk::letterA;
    for (const Case& c : {Case{NewGameMenu::playerOneEntry, &GameState::skin1, 8},
                          Case{NewGameMenu::playerTwoEntry, &GameState::skin2, 3}}) {
        SCOPED_TRACE(c.entry);
        resetSettings();
        std::vector<int> keys(c.entry, vk::down);
        // The skin selection: one step on, accept; the six keys; then down to "back", still from this entry.
        keys.insert(keys.end(), {vk::space, vk::left, vk::space, a, a + 1, a + 2, a + 3, a + 4, a + 5});
        keys.insert(keys.end(), NewGameMenu::backEntry - c.entry, vk::down);
        keys.push_back(vk::space);
        playKeys(keys, [] { runNewGameMenu(); });
        EXPECT_EQ(game.*c.skin, c.skinAfter);
        const Controls& configured =
            c.entry == NewGameMenu::playerOneEntry ? *game.controls1 : *game.controls2;
        const Controls& other = c.entry == NewGameMenu::playerOneEntry ? *game.controls2 : *game.controls1;
        EXPECT_EQ(configured.jump, a);
        EXPECT_EQ(configured.fire, a + 3);
        EXPECT_EQ(configured.weaponDown, a + 5);
        EXPECT_TRUE(sameKeys(other, Controls{}));
    }
}

TEST_F(NewGameScreen, AcceptRunsTheBotRosterAndBackLeaves) {
    // Space on entry 0 does nothing; in the roster Space Space fills slot 0 and Up Up reaches "back".
    playKeys(
        {vk::space, vk::up, vk::space, vk::space, vk::space, vk::up, vk::up, vk::space, vk::up, vk::space},
        [] { runNewGameMenu(); });
    EXPECT_EQ(game.botSkins[0], 0);
    EXPECT_EQ(textAt(shownFrame(), 40, 370, 5), "BACK");
}
