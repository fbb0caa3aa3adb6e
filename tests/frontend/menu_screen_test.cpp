/*
 * Checks what the menu screens share: the blended scrolling backdrop, the wrapping selection, the
 * order of work inside a frame and the copy to the display. The backdrop test calls the blend
 * directly on a computed picture. The others queue keys with press, run a frame, then read the
 * selection, the sample count or the text on the canvas.
 */
#include "frontend/menu_screen.h"

#include <gtest/gtest.h>

#include "frontend/bot_roster.h"
#include "frontend/main_menu.h"
#include "frontend/new_game_menu.h"
#include "frontend/options_menu.h"
#include "menu_fixture.h"

using namespace menu_test;

namespace {

// Each channel steps by its own amount, 3, 4 or 5 per column and 1, 3 or 5 per row, so a mixed-up
// channel or a wrong shift shows. For x 10, y 2, channel 1 it gives 40 + 6 = 46.
std::uint8_t backdropByte(int x, int y, int channel) {
    return static_cast<std::uint8_t>((x * (channel + 3) + y * (2 * channel + 1)) & 255);
}

}  // namespace

TEST(MenuBackdrop, BlendsHalfAndHalfWithACopyShiftedLeftAndWrapped) {
    Image background(640, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            for (int ch = 0; ch < 3; ++ch) background.bytes[3 * (640 * y + x) + ch] = backdropByte(x, y, ch);
    for (int scroll : {0, 3, 320, 636, 639}) {
        SCOPED_TRACE(scroll);
        Image canvas(640, 400);
        blendBackdrop(background, scroll, canvas);
        int wrong = 0;
        for (int y = 0; y < 400; ++y) {
            for (int x = 0; x < 640; ++x) {
                // At scroll 639, column 0 reads column 639 and column 1 already wraps to column 0.
                const int s = (x + scroll) % 640;
                for (int ch = 0; ch < 3; ++ch) {
                    // The bytes are added as ints, so a sum up to 510 does not overflow, and the
                    // half rounds down.
                    const int want = (backdropByte(x, y, ch) + backdropByte(s, y, ch)) / 2;
                    wrong += canvas.bytes[3 * (640 * y + x) + ch] != want;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

class MenuFrame : public MenuTest {};

TEST_F(MenuFrame, BackdropMovesThreePixelsAFrameInACycleOf214) {
    MenuScreen frame(1);
    // The last step holds 3 * 213 = 639. The next would be 642, past the 640 columns, and the
    // scroll restarts at 0, not 2.
    for (int k = 0; k < 214; ++k) {
        ASSERT_EQ(frame.scroll, 3 * k);
        frame.present();
    }
    EXPECT_EQ(frame.scroll, 0);
}

// Up from the first entry goes to the last and Down from the last to the first, each with the menu sample.
template <class Screen>
void checkSelectionWrapsRound(int entryCount) {
    // The sample counts below are running totals, so they must start from silence on each screen.
    silence();
    Screen screen;
    ASSERT_EQ(screen.frame.selection, 0);
    press({vk::up});
    runScreenFrame(screen);
    EXPECT_EQ(screen.frame.selection, entryCount - 1);
    EXPECT_EQ(playingSounds(), 1);
    press({vk::down});
    runScreenFrame(screen);
    EXPECT_EQ(screen.frame.selection, 0);
    EXPECT_EQ(playingSounds(), 2);
    // From entry 0 this goes 1, 2, 1, 2, and its four samples raise the total from 2 to 6.
    press({vk::down, vk::down, vk::up, vk::down});
    runScreenFrame(screen);
    EXPECT_EQ(screen.frame.selection, 2);
    EXPECT_EQ(playingSounds(), 6);
    EXPECT_FALSE(screen.frame.done);
}

TEST_F(MenuFrame, SelectionWrapsRoundOnEveryMenu) {
    {
        SCOPED_TRACE("main menu");
        checkSelectionWrapsRound<MainMenu>(3);
    }
    {
        SCOPED_TRACE("options");
        checkSelectionWrapsRound<OptionsMenu>(7);
    }
    {
        SCOPED_TRACE("new game");
        checkSelectionWrapsRound<NewGameMenu>(5);
    }
    game.skinList = makeList("skins", {"rook"}, 50, 80);
    {
        SCOPED_TRACE("bot roster");
        checkSelectionWrapsRound<BotRoster>(20);
    }
}

TEST_F(MenuFrame, EveryKeyOfAFrameActsBeforeTheFrameIsShown) {
    MainMenu menu;
    press({vk::down, vk::down});
    runScreenFrame(menu);
    // Composed before the keys were read, this frame still shows the first entry.
    EXPECT_EQ(textAt(menu.frame.canvas, 260, 100), "NEW GAME");
    EXPECT_EQ(menu.frame.selection, 2);
    runScreenFrame(menu);
    EXPECT_EQ(textAt(menu.frame.canvas, 260, 100), "new game");
    EXPECT_EQ(textAt(menu.frame.canvas, 260, 300), "EXIT");
}

TEST_F(MenuFrame, PresentShowsTheCanvasOnTheDisplay) {
    MainMenu menu;
    runScreenFrame(menu);
    const std::vector<std::uint8_t> shown = platform::console().readBack();
    // The size must match first, because std::equal reads as many canvas bytes as shown holds.
    ASSERT_EQ(shown.size(), menu.frame.canvas.byteCount());
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), menu.frame.canvas.bytes.get()));
}
