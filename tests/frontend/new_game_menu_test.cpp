/*
 * Checks the new game screen: its entries, the choice of players or network game, the screens it
 * opens and the legend of keys. Most tests build a NewGameMenu and run single frames, looking at
 * the canvas and at the shared game state. Those that go through nested screens hand playKeys a
 * whole key sequence for runNewGameMenu, and its last keys must lead back out. The legend tests
 * install a small font and remove it again at the end.
 */
#include "frontend/new_game_menu.h"

#include <gtest/gtest.h>

#include "input/input_devices.h"
#include "menu_fixture.h"
#include "world/game_font.h"

using namespace menu_test;

namespace {

class NewGameScreen : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        game.skinList = makeList("skins", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 50, 80);
    }
};

// Compares all six keys, so that a change to any one of the other player's keys is noticed.
bool sameKeys(const Controls& a, const Controls& b) {
    return a.jump == b.jump && a.left == b.left && a.right == b.right && a.fire == b.fire &&
           a.weaponUp == b.weaponUp && a.weaponDown == b.weaponDown;
}

}  // namespace

TEST_F(NewGameScreen, ShowsItsEntriesAndTheNumberOfPlayers) {
    NewGameMenu menu;
    runScreenFrame(menu);
    const Image& canvas = menu.frame.canvas;
    // The selected entry reads back in capitals and the others in lower case, so this also checks
    // which entry starts out selected.
    EXPECT_EQ(textAt(canvas, 200, 100), "ONE PLAYER");
    EXPECT_EQ(textAt(canvas, 200, 200), "configure player one");
    EXPECT_EQ(textAt(canvas, 200, 300), "configure player two");
    EXPECT_EQ(textAt(canvas, 40, 370, 5), "back");
    EXPECT_EQ(textAt(canvas, 300, 370), "accept");
}

TEST_F(NewGameScreen, LeftAndRightStepThroughThePlayersAndTheNetworkGamesWithoutASample) {
    NewGameMenu menu;
    struct Step {
        int key;
        const char* shown;
        int twoPlayers;
        bool host;
        bool joining;
    };
    // One menu runs through all the steps, so each starts where the previous one ended. Both
    // network choices keep twoPlayers at 1, and host and joining are never set together.
    const Step steps[] = {
        {vk::right, "TWO PLAYERS", 1, false, false},
        {vk::right, "HOST A NETWORK GAME", 1, true, false},
        {vk::right, "JOIN A NETWORK GAME", 1, false, true},
        {vk::right, "JOIN A NETWORK GAME", 1, false, true},  // the last stays
        {vk::left, "HOST A NETWORK GAME", 1, true, false},
        {vk::left, "TWO PLAYERS", 1, false, false},
        {vk::left, "ONE PLAYER", 0, false, false},
        {vk::left, "ONE PLAYER", 0, false, false},  // the first stays
    };
    for (const Step& step : steps) {
        press({step.key});
        runScreenFrame(menu);
        // A frame is composed before its keys are read. The first call takes the key and the
        // second draws its result.
        runScreenFrame(menu);
        SCOPED_TRACE(step.shown);
        EXPECT_EQ(textAt(menu.frame.canvas, 200, 100), step.shown);
        EXPECT_EQ(game.twoPlayers, step.twoPlayers);
        EXPECT_EQ(game.network.host, step.host);
        EXPECT_EQ(game.network.joining, step.joining);
    }
    EXPECT_EQ(playingSounds(), 0);
    EXPECT_FALSE(menu.frame.done);
}

TEST_F(NewGameScreen, ANetworkGameOffersThePlayersNameInsteadOfPlayerTwo) {
    NewGameMenu menu;
    // Two steps from ONE PLAYER, past TWO PLAYERS, to hosting.
    press({vk::right, vk::right});
    runScreenFrame(menu);
    runScreenFrame(menu);
    EXPECT_EQ(textAt(menu.frame.canvas, 200, 200), "configure player");
    // No name set: player one's skin's.
    EXPECT_EQ(textAt(menu.frame.canvas, 200, 300), "name  " + std::string(game.skinList->entries[game.skin1].name.data()));
    // Changed while the menu is open. One frame is enough here, as no key has to be read first.
    game.playerName = "dora 2";
    runScreenFrame(menu);
    EXPECT_EQ(textAt(menu.frame.canvas, 200, 300), "name  dora 2");
}

TEST_F(NewGameScreen, LeftAndRightElsewhereDoNothing) {
    NewGameMenu menu;
    // Visits entries 1 to 4 and presses Left or Right on each. The four Downs account for the four
    // samples, so the sideways keys must be silent as well as without effect.
    press({vk::down, vk::right, vk::down, vk::right, vk::down, vk::left, vk::down, vk::right});
    runScreenFrame(menu);
    EXPECT_EQ(game.twoPlayers, 0);
    EXPECT_EQ(playingSounds(), 4);
}

TEST_F(NewGameScreen, ConfiguringAPlayerChoosesTheSkinThenTheKeys) {
    struct Case {
        int entry;
        // A pointer to member lets one test body check either player's skin.
        int GameState::*skin;
        int skinAfter;
    };
    const int a = vk::letterA + 6;  // g to l, none of them the other player's
    for (const Case& c : {Case{NewGameMenu::playerOneEntry, &GameState::skin1, 8},
                          Case{NewGameMenu::playerTwoEntry, &GameState::skin2, 3}}) {
        SCOPED_TRACE(c.entry);
        // The first case leaves changed skins and keys behind, which the second must not inherit.
        resetSettings();
        // Held by value: a reference would follow any change made during the run, and the
        // comparison at the end would pass regardless.
        const Controls otherBefore =
            c.entry == NewGameMenu::playerOneEntry ? *game.controls2 : *game.controls1;
        // Parentheses matter here: they make c.entry copies of Down, where braces would make a
        // list of two numbers.
        std::vector<int> keys(c.entry, vk::down);
        // The skin selection: one step on, accept; up to "all keys", the six keys, Escape; then down to
        // "back", still from this entry.
        keys.insert(keys.end(), {vk::space, vk::left, vk::space, vk::up, vk::up, vk::up, vk::up, vk::space});
        // Six neighbouring letters, g to l, are given in the order jump, left, right, fire, weapon
        // up, weapon down.
        keys.insert(keys.end(), {a, a + 1, a + 2, a + 3, a + 4, a + 5, vk::escape});
        // The count form of insert: as many Downs as there are entries between this one and
        // "back".
        keys.insert(keys.end(), NewGameMenu::backEntry - c.entry, vk::down);
        keys.push_back(vk::space);
        playKeys(keys, [] { runNewGameMenu(); });
        EXPECT_EQ(game.*c.skin, c.skinAfter);
        const Controls& configured =
            c.entry == NewGameMenu::playerOneEntry ? *game.controls1 : *game.controls2;
        const Controls& other = c.entry == NewGameMenu::playerOneEntry ? *game.controls2 : *game.controls1;
        // The first, fourth and sixth keys are sampled, enough to catch a shifted or reversed
        // order.
        EXPECT_EQ(configured.jump, a);
        EXPECT_EQ(configured.fire, a + 3);
        EXPECT_EQ(configured.weaponDown, a + 5);
        EXPECT_TRUE(sameKeys(other, otherBefore));
    }
}

TEST_F(NewGameScreen, AcceptRunsTheBotRosterAndBackLeaves) {
    // Space on entry 0 does nothing; in the roster Space Space fills slot 0 and Up Up reaches "back".
    playKeys(
        {vk::space, vk::up, vk::space, vk::space, vk::space, vk::up, vk::up, vk::space, vk::up, vk::space},
        [] { runNewGameMenu(); });
    EXPECT_EQ(game.botSkins[0], 0);
    // Up from entry 0 had wrapped to "accept". After the roster that entry is still selected, so
    // one more Up lands on "back", which the last shown frame has highlighted.
    EXPECT_EQ(textAt(shownFrame(), 40, 370, 5), "BACK");
}

TEST_F(NewGameScreen, ShowsBothPlayersCurrentKeysInASmallLegend) {
    writeBmp("small.bmp", 320, 200, codedSmallGlyph);
    game.gameFont = std::make_unique<GameFont>("small.bmp", 21);
    // Changed before the menu is built, so the legend has to show the current key and not a
    // default.
    game.controls2->fire = vk::enter;
    NewGameMenu menu;
    runScreenFrame(menu);
    const Image& canvas = menu.frame.canvas;
    // A title and six lines for each player, in the column left of the entries.
    const std::vector<std::pair<int, std::string>> lines = {
        {29, "player one"}, {50, "jump  keypad 8"}, {113, "fire  insert"}, {155, "prev  end"},
        {186, "player two"}, {207, "jump  w"},       {270, "fire  enter"},  {312, "prev  q"},
    };
    // Lines are 21 pixels apart: fire is the fourth key, at 50 + 3 * 21 = 113. Player two's title
    // follows 31 below player one's last line, at 186. The row is printed on failure to tell which
    // line was wrong.
    for (const auto& [y, text] : lines) EXPECT_EQ(smallTextAt(canvas, 10, y, 19), text) << y;
    EXPECT_EQ(textAt(canvas, 200, 200), "configure player one");
    // The game state outlives this test, so the font is taken out again.
    game.gameFont.reset();
}

TEST_F(NewGameScreen, ShowsAPadPlayersPadControlsInTheLegend) {
    writeBmp("small.bmp", 320, 200, codedSmallGlyph);
    game.gameFont = std::make_unique<GameFont>("small.bmp", 21);
    // A reference into the shared devices, so these changes stay until the devices are reset at
    // the end of the test.
    HumanDevice& one = game.devices->humans[0];
    one.usesPad = true;  // waiting for a pad, as after a pad is pulled out
    // The second place of the binding is left empty, and the legend then names just the one
    // button.
    one.padBindings.jump = {pad::y, pad::none};
    NewGameMenu menu;
    // Composes the picture by hand without running a frame. The backdrop comes first because the
    // entries and the legend are drawn over it.
    menu.frame.drawBackdrop();
    menu.drawEntries();
    const Image& canvas = menu.frame.canvas;
    // Jump shows the binding set above and the other pad lines show bindings left as they were.
    // Player two, who has no pad, must still be listed with keyboard keys.
    const std::vector<std::pair<int, std::string>> lines = {
        {29, "player one pad"}, {50, "jump  y"},   {71, "left  dpad left"}, {113, "fire  r trigger"},
        {134, "next  r shoulder"}, {155, "prev  l shoulder"}, {186, "player two"}, {207, "jump  w"},
    };
    for (const auto& [y, text] : lines) EXPECT_EQ(smallTextAt(canvas, 10, y, 19), text) << y;
    *game.devices = InputDevices{};
    game.gameFont.reset();
}
