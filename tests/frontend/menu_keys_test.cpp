// Enter and Escape as every screen below the main menu takes them, and the keys that cross "back" and
// "accept".
#include <gtest/gtest.h>

#include <optional>

#include "frontend/bot_roster.h"
#include "frontend/key_config.h"
#include "frontend/list_selection.h"
#include "frontend/main_menu.h"
#include "frontend/new_game_menu.h"
#include "frontend/options_menu.h"
#include "menu_fixture.h"

using namespace menu_test;

namespace {

class MenuKeys : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        game.skinList = makeList("skins", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, 50, 80);
    }
};

template <class Screen>
bool leavesAfter(Screen& screen, std::initializer_list<int> keys) {
    press(keys);
    runScreenFrame(screen);
    return screen.frame.done;
}

// Whether the screen is left after the keys, each in a frame of its own, and the screen's own check.
bool screenLeaves(const char* screen, std::initializer_list<int> keys) {
    if (std::string(screen) == "main menu") {
        MainMenu menu;
        return leavesAfter(menu, keys);
    }
    if (std::string(screen) == "options") {
        OptionsMenu menu;
        return leavesAfter(menu, keys);
    }
    if (std::string(screen) == "new game") {
        NewGameMenu menu;
        return leavesAfter(menu, keys);
    }
    if (std::string(screen) == "bot roster") {
        BotRoster roster;
        return leavesAfter(roster, keys);
    }
    if (std::string(screen) == "key configuration") {
        KeyConfig config(*game.controls1, 0);
        return leavesAfter(config, keys);
    }
    ListSelection list(*game.skinList, 0, "skin");
    return leavesAfter(list, keys);
}

}  // namespace

TEST_F(MenuKeys, EnterActsAsSpaceAndEscapeLeavesEveryScreenBelowTheMainMenu) {
    const struct {
        const char* screen;
        std::initializer_list<int> keys;
        bool leaves;
    } cases[] = {
        {"main menu", {vk::escape}, false},
        {"main menu", {vk::up, vk::enter}, true},  // "exit"
        {"options", {vk::escape}, true},
        {"options", {vk::enter}, false},  // on the skill
        {"options", {vk::up, vk::enter}, true},
        {"new game", {vk::escape}, true},
        {"new game", {vk::up, vk::up, vk::enter}, true},  // "back"
        {"bot roster", {vk::escape}, true},
        {"bot roster", {vk::up, vk::up, vk::enter}, true},
        {"key configuration", {vk::escape}, true},
        {"key configuration", {vk::up, vk::enter}, true},
        {"list", {vk::escape}, true},
        {"list", {vk::enter}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + ", " + std::to_string(c.keys.size()) + " keys");
        resetSettings();
        EXPECT_EQ(screenLeaves(c.screen, c.keys), c.leaves);
    }
    // Nothing in the run above changed a setting or a key.
    EXPECT_EQ(game.skill, 2);
}

TEST_F(MenuKeys, KeypadEnterActsAsSpaceToo) {
    MainMenu menu;
    press({vk::up});
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = SDL_SCANCODE_KP_ENTER;
    SDL_PushEvent(&event);
    runScreenFrame(menu);
    EXPECT_TRUE(menu.frame.done);
}

// Escape on a list keeps what was chosen before: a player's skin, a bot slot, the level and the match.
TEST_F(MenuKeys, EscapeOnAListChoosesNothing) {
    press({vk::left, vk::left, vk::escape});
    EXPECT_EQ(chooseFromList(*game.skinList, 3, "skin"), std::nullopt);
    press({vk::left, vk::escape});
    EXPECT_EQ(runListSelection(*game.skinList, 3, "skin"), 3);
    press({vk::left, vk::enter});
    EXPECT_EQ(chooseFromList(*game.skinList, 3, "skin"), 4);
    // Player one's skin and keys stay as they were; a bot slot stays empty; the level list starts nothing.
    game.levelList = makeList("levels", {"dust", "pit"}, 100, 100);
    playKeys({vk::down, vk::space, vk::left, vk::escape, vk::escape}, [] { runNewGameMenu(); });
    EXPECT_EQ(game.skin1, 7);
    playKeys({vk::space, vk::left, vk::escape, vk::up, vk::space, vk::left, vk::escape, vk::escape},
             [] { runBotRoster(); });
    EXPECT_EQ(game.botSkins[0], -1);
    EXPECT_EQ(game.levelIndex, 0);
}

TEST_F(MenuKeys, LeftAndRightCrossBetweenBackAndAccept) {
    const struct {
        int back, accept;
        std::initializer_list<int> keys;
        int selection, sounds;
    } cases[] = {
        {NewGameMenu::backEntry, NewGameMenu::acceptEntry, {vk::up, vk::left}, NewGameMenu::backEntry, 2},
        {NewGameMenu::backEntry, NewGameMenu::acceptEntry, {vk::up, vk::up, vk::right}, NewGameMenu::acceptEntry, 3},
        {NewGameMenu::backEntry, NewGameMenu::acceptEntry, {vk::up, vk::right}, NewGameMenu::acceptEntry, 1},
        {BotRoster::backEntry, BotRoster::acceptEntry, {vk::up, vk::left}, BotRoster::backEntry, 2},
        {BotRoster::backEntry, BotRoster::acceptEntry, {vk::up, vk::left, vk::right}, BotRoster::acceptEntry, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.back);
        silence();
        int selection = -1;
        if (c.back == NewGameMenu::backEntry) {
            NewGameMenu menu;
            press(c.keys);
            runScreenFrame(menu);
            selection = menu.frame.selection;
        } else {
            BotRoster roster;
            press(c.keys);
            runScreenFrame(roster);
            selection = roster.frame.selection;
        }
        EXPECT_EQ(selection, c.selection);
        EXPECT_EQ(playingSounds(), c.sounds);
    }
}

// A quick player's keys after the one that leaves a screen are meant for the screen below, however they
// fall into frames.
TEST_F(MenuKeys, KeysAfterTheOneThatLeavesAScreenGoToTheScreenBelow) {
    BotRoster roster;
    // Space opens slot 0's skin list, Space there accepts the first skin, Down is the roster's.
    press({vk::space, vk::space, vk::down});
    runScreenFrame(roster);
    EXPECT_EQ(game.botSkins[0], 0);
    EXPECT_EQ(roster.frame.selection, 1);
}
