/*
 * Drives the main menu with queued key events and checks its entries, the way into the options and
 * back, and the credits shown on exit. Tests that need one frame read the menu's own canvas; those
 * that call runMainMenu, which returns only once the credits are over, read the display instead.
 */
#include "frontend/main_menu.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "menu_fixture.h"

using namespace menu_test;

namespace {

class MainMenuScreen : public MenuTest {};

void expectCredits(const Image& frame) {
    EXPECT_EQ(textAt(frame, 10, 50), "kelvo");
    EXPECT_EQ(textAt(frame, 200, 100), "code     vemrik");
    EXPECT_EQ(textAt(frame, 200, 200), "design   vemrik");
    EXPECT_EQ(textAt(frame, 200, 300), "gfx      vemrik");
    // Nothing but the four lines: 5 + 14 + 15 + 14 glyphs of 20 by 50 on black.
    int lit = 0;
    for (std::size_t i = 0; i < frame.byteCount(); i += 3) lit += frame.bytes[i] != 0;
    // Spaces leave no ink, so only letters count: 36 of them, each 20 by 50, make 36000 lit
    // pixels.
    EXPECT_EQ(lit, (5 + 10 + 12 + 9) * 20 * 50);
}

}  // namespace

TEST_F(MainMenuScreen, ShowsTitleAndEntriesWithTheSelectedOneHighlighted) {
    MainMenu menu;
    runScreenFrame(menu);
    EXPECT_EQ(textAt(menu.frame.canvas, 10, 50), "kelvo");
    EXPECT_EQ(textAt(menu.frame.canvas, 260, 100), "NEW GAME");
    EXPECT_EQ(textAt(menu.frame.canvas, 260, 200), "options");
    EXPECT_EQ(textAt(menu.frame.canvas, 260, 300), "exit");
}

TEST_F(MainMenuScreen, OtherKeysChangeNothingAndPlayNothing) {
    MainMenu menu;
    press({vk::left, vk::right, vk::escape, vk::letterA});
    runScreenFrame(menu);
    EXPECT_EQ(menu.frame.selection, 0);
    EXPECT_FALSE(menu.frame.done);
    EXPECT_EQ(playingSounds(), 0);
}

TEST_F(MainMenuScreen, OptionsOpenOnSkillAndReturnToOptionsSelected) {
    MainMenu menu;
    // Options: Left raises the skill, Up reaches "ok", Space returns.
    press({vk::down, vk::space, vk::left, vk::up, vk::space});
    runScreenFrame(menu);
    EXPECT_EQ(game.skill, 3);
    EXPECT_EQ(menu.frame.selection, 1);
    runScreenFrame(menu);
    EXPECT_EQ(textAt(menu.frame.canvas, 260, 200), "OPTIONS");
}

TEST_F(MainMenuScreen, ExitShowsTheCreditsUntilEscapeIsDown) {
    press({vk::up, vk::space});
    std::atomic<bool> escapeSent = false;
    std::thread player([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Set before the key is pushed, so a return caused by that key finds it true.
        escapeSent = true;
        pushKeyEvent(vk::escape, SDL_KEYDOWN);
    });
    runMainMenu();
    // Read before join(), after which it would be true in any case.
    const bool sentBeforeReturn = escapeSent;
    player.join();
    EXPECT_TRUE(sentBeforeReturn);
    expectCredits(shownFrame());
}

TEST_F(MainMenuScreen, EscapeAlreadyDownEndsRightAfterTheCredits) {
    press({vk::up, vk::space});
    // Never released and with no later press to come, so credits that waited for a fresh one would
    // hang here.
    pushKeyEvent(vk::escape, SDL_KEYDOWN);
    runMainMenu();
    expectCredits(shownFrame());
}
