/*
 * Checks the options screen: the text of each entry, what Left and Right do to each setting, when
 * the screen may be left and how the display entries act on the real display. Tests set fields of
 * the shared game state, build an OptionsMenu, move to an entry and press a key. They then read
 * the field back, or run another frame and read the text, from the canvas or from the display
 * itself.
 */
#include "frontend/options_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "menu_fixture.h"
#include "shell/display.h"

using namespace menu_test;

namespace {

class OptionsScreen : public MenuTest {
protected:
    // A fresh screen with `entry` selected by as many Downs.
    void selectEntry(OptionsMenu& menu, int entry) {
        // The Downs are queued together and one frame handles them all. Entry 0 needs none and
        // still gets its frame.
        for (int i = 0; i < entry; ++i) press({vk::down});
        runScreenFrame(menu);
        // A failed ASSERT returns from this helper but not from the test that called it.
        ASSERT_EQ(menu.frame.selection, entry);
        // The Downs have played samples. Stopping them lets a caller expect a count of 0 after its
        // own key.
        silence();
    }

    static std::vector<std::string> shownEntries(const OptionsMenu& menu) {
        std::vector<std::string> texts;
        // Entries stand 50 rows apart from 60, so entry 3 is at 210 and entry 4 at 260, the rows
        // that later tests read directly.
        for (int i = 0; i < OptionsMenu::entryCount; ++i)
            texts.push_back(textAt(menu.frame.canvas, 200, 60 + 50 * i));
        return texts;
    }
};

}  // namespace

TEST_F(OptionsScreen, EachEntryShowsItsSettingAndSkillIsSelectedFirst) {
    using platform::Scaling;
    struct Case {
        int skill, blood, worms, windowed;
        // Empty means that the player has not chosen, which is different from having chosen either
        // value.
        std::optional<Scaling> scaling;
        int music;
        std::vector<std::string> shown;
    };
    // Unchosen, the scaling is the screen's: the test driver's 1024 x 768 leaves two thirds unused at scale 1.
    const Case cases[] = {
        {2, 1, 1, 0, std::nullopt, 1,
         {"SKILL  HARDCORE", "blood enabled", "worms mode enabled", "fullscreen mode", "scaling  fill",
          "music enabled", "ok"}},
        {0, 0, 0, 1, Scaling::whole, 0,
         {"SKILL  BRING IT ON", "blood disabled", "worms mode disabled", "windowed mode", "scaling  whole",
          "music disabled", "ok"}},
        {1, 1, 1, 0, Scaling::fill, 1,
         {"SKILL  HURT ME PLENTY", "blood enabled", "worms mode enabled", "fullscreen mode", "scaling  fill",
          "music enabled", "ok"}},
        {3, 1, 1, 0, Scaling::whole, 1,
         {"SKILL  NIGHTMARE", "blood enabled", "worms mode enabled", "fullscreen mode", "scaling  whole",
          "music enabled", "ok"}},
    };
    // The settings are written before the menu is built, so they are in place for its very first
    // frame.
    for (const Case& c : cases) {
        game.skill = c.skill;
        game.bloodAmount = c.blood;
        game.wormsMode = c.worms;
        game.windowed = c.windowed;
        game.scaling = c.scaling;
        game.musicEnabled = c.music;
        OptionsMenu menu;
        runScreenFrame(menu);
        EXPECT_EQ(shownEntries(menu), c.shown);
    }
}

TEST_F(OptionsScreen, LeftTurnsOffRightTurnsOnAndSkillWrapsBothWays) {
    struct Case {
        int entry;
        int key;
        // Points at the setting under test, so that one loop can cover them all.
        int GameState::*field;
        int before, after;
    };
    // Skill runs backwards from what one might expect: Left adds one and Right takes one away,
    // modulo 4, so Left on 3 gives 0 and Right on 0 gives 3. The others are switches, where
    // repeating the same key changes nothing: blood stays 0 on Left and music stays 1 on Right.
    const Case cases[] = {
        {OptionsMenu::skillEntry, vk::left, &GameState::skill, 2, 3},
        {OptionsMenu::skillEntry, vk::left, &GameState::skill, 3, 0},
        {OptionsMenu::skillEntry, vk::right, &GameState::skill, 1, 0},
        {OptionsMenu::skillEntry, vk::right, &GameState::skill, 0, 3},
        {OptionsMenu::bloodEntry, vk::left, &GameState::bloodAmount, 1, 0},
        {OptionsMenu::bloodEntry, vk::left, &GameState::bloodAmount, 0, 0},
        {OptionsMenu::bloodEntry, vk::right, &GameState::bloodAmount, 0, 1},
        {OptionsMenu::wormsEntry, vk::left, &GameState::wormsMode, 1, 0},
        {OptionsMenu::wormsEntry, vk::right, &GameState::wormsMode, 0, 1},
        {OptionsMenu::musicEntry, vk::left, &GameState::musicEnabled, 1, 0},
        {OptionsMenu::musicEntry, vk::right, &GameState::musicEnabled, 0, 1},
        {OptionsMenu::musicEntry, vk::right, &GameState::musicEnabled, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.entry) + " from " + std::to_string(c.before));
        // Undoes what the previous case changed, so that each case differs from the defaults in
        // its own field alone.
        resetSettings();
        // The member access c.field binds before .*, so this reads as game.*(c.field).
        game.*c.field = c.before;
        OptionsMenu menu;
        selectEntry(menu, c.entry);
        press({c.key});
        runScreenFrame(menu);
        EXPECT_EQ(game.*c.field, c.after);
        // Unlike moving the selection, changing a setting makes no sound.
        EXPECT_EQ(playingSounds(), 0);
        EXPECT_FALSE(menu.frame.done);
    }
}

TEST_F(OptionsScreen, AChangeShowsInTheNextFrame) {
    OptionsMenu menu;
    selectEntry(menu, OptionsMenu::bloodEntry);
    press({vk::left});
    // This frame was composed before it read the key and still shows the old text. The second one
    // shows the change.
    runScreenFrame(menu);
    runScreenFrame(menu);
    EXPECT_EQ(textAt(menu.frame.canvas, 200, 110), "BLOOD DISABLED");
}

TEST_F(OptionsScreen, DisplayEntryReopensTheDisplayOnEveryLeftOrRight) {
    struct Case {
        int key;
        int before;
        bool fullscreen;
        const char* shown;
    };
    // The third case asks for full screen when it is already on. The display must be reopened even
    // then.
    for (const Case& c :
         {Case{vk::right, 0, false, "WINDOWED MODE"}, Case{vk::left, 1, true, "FULLSCREEN MODE"},
          Case{vk::left, 0, true, "FULLSCREEN MODE"}}) {
        SCOPED_TRACE(c.shown);
        game.windowed = c.before;
        OptionsMenu menu;
        selectEntry(menu, OptionsMenu::displayEntry);
        game.tables.rowStart640[399] = 0;  // refilled by every open
        press({c.key});
        runScreenFrame(menu);
        EXPECT_EQ(game.windowed, c.fullscreen ? 0 : 1);
        // The table was spoiled at its last row, so finding 640 * 399 = 255360 there proves that
        // the display was opened again.
        EXPECT_EQ(game.tables.rowStart640[399], 640 * 399);
        EXPECT_EQ(platform::console().fullscreen(), c.fullscreen);
        EXPECT_EQ(platform::console().width(), 640);
        EXPECT_EQ(platform::console().height(), 400);
        // The menu goes on drawing into the reopened display.
        runScreenFrame(menu);
        std::vector<std::uint8_t> shown = platform::console().readBack();
        // The bytes from the display are put into an Image so that textAt can read them. The size
        // has to be 640 x 400 for the copy to fit, as checked above.
        Image frame(640, 400);
        std::copy(shown.begin(), shown.end(), frame.bytes.get());
        EXPECT_EQ(textAt(frame, 200, 210), c.shown);
    }
}

TEST_F(OptionsScreen, SpaceLeavesOnlyFromOkWhereLeftAndRightDoNothing) {
    OptionsMenu menu;
    // Space is tried on each of the six settings, with five Downs between them. The next press
    // then needs one Down to reach "ok".
    press({vk::space, vk::down, vk::space, vk::down, vk::space, vk::down, vk::space, vk::down, vk::space, vk::down,
           vk::space});
    runScreenFrame(menu);
    EXPECT_FALSE(menu.frame.done);
    press({vk::down, vk::left, vk::right});
    runScreenFrame(menu);
    // Asserted first, since the checks below mean nothing if Left and Right acted on another
    // entry.
    ASSERT_EQ(menu.frame.selection, OptionsMenu::okEntry);
    // These are the values the fixture starts with, so neither Space on the settings nor Left and
    // Right on "ok" has altered any of them.
    EXPECT_EQ(game.skill, 2);
    EXPECT_EQ(game.bloodAmount, 1);
    EXPECT_EQ(game.wormsMode, 1);
    EXPECT_EQ(game.windowed, 0);
    EXPECT_EQ(game.scaling, std::nullopt);
    EXPECT_EQ(game.musicEnabled, 1);
    EXPECT_FALSE(menu.frame.done);
    press({vk::space});
    runScreenFrame(menu);
    EXPECT_TRUE(menu.frame.done);
}

TEST_F(OptionsScreen, ScalingEntryChoosesWholeOrFillAndTheFrameStaysExactInWindowAndFullScreen) {
    using platform::Scaling;
    struct Case {
        int windowed;
        int key;
        Scaling scaling;
        const char* shown;
    };
    // Fill and whole are each tried in a window and on the full screen, and every case builds its
    // own menu.
    for (const Case& c : {Case{1, vk::right, Scaling::fill, "SCALING  FILL"},
                          Case{1, vk::left, Scaling::whole, "SCALING  WHOLE"},
                          Case{0, vk::right, Scaling::fill, "SCALING  FILL"},
                          Case{0, vk::left, Scaling::whole, "SCALING  WHOLE"}}) {
        SCOPED_TRACE(c.shown + std::string(c.windowed ? " in a window" : " full screen"));
        game.windowed = c.windowed;
        // The mode is applied when the display is opened, so it is closed and opened again after
        // the setting is written.
        closeDisplay();
        openDisplay();
        OptionsMenu menu;
        selectEntry(menu, OptionsMenu::scalingEntry);
        press({c.key});
        runScreenFrame(menu);
        EXPECT_EQ(game.scaling, c.scaling);
        runScreenFrame(menu);
        std::vector<std::uint8_t> shown = platform::console().readBack();
        Image frame(640, 400);
        std::copy(shown.begin(), shown.end(), frame.bytes.get());
        EXPECT_EQ(textAt(frame, 200, 260), c.shown);
        // The picture read back must match the canvas byte for byte, so the chosen scaling may not
        // alter the 640 x 400 pixels themselves.
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), menu.frame.canvas.bytes.get()));
    }
}
