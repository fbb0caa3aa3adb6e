#include "frontend/bot_roster.h"

#include <gtest/gtest.h>

#include "frontend/list_selection.h"
#include "menu_fixture.h"

using namespace menu_test;

namespace {

class BotRosterScreen : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        game.skinList = makeList("skins", {"rook", "vexa", "zyxwvutsrqponmlkjih"}, 50, 80);
    }
};

}  // namespace

TEST_F(BotRosterScreen, ShowsThreeColumnsOfSixSlotsWithEmptyOrTheSkinName) {
    game.botSkins[0] = 1;
    game.botSkins[7] = 0;
    game.botSkins[17] = 2;
    BotRoster roster;
    runScreenFrame(roster);
    const Image& canvas = roster.frame.canvas;
    const int columns[] = {40, 250, 450};
    for (int slot = 0; slot < BotRoster::slotCount; ++slot) {
        SCOPED_TRACE(slot);
        std::string want = "empty";
        if (slot == 0) want = "VEXA";
        if (slot == 7) want = "rook";
        if (slot == 17) want = "zyxwvutsr";  // the rest is cut at the edge
        EXPECT_EQ(textAt(canvas, columns[slot / 6], 55 + 52 * (slot % 6), 10), want);
    }
    EXPECT_EQ(textAt(canvas, 40, 370, 5), "back");
    EXPECT_EQ(textAt(canvas, 300, 370), "accept");
    // The tenth letter shows its first ten columns.
    EXPECT_EQ(canvas.bytes[3 * (640 * 300 + 639) + 2], 'q');
}

TEST_F(BotRosterScreen, DownFromTheFootOfAColumnGoesToTheTopOfTheNext) {
    BotRoster roster;
    press({vk::down, vk::down, vk::down, vk::down, vk::down, vk::down});
    runScreenFrame(roster);
    runScreenFrame(roster);
    EXPECT_EQ(roster.frame.selection, 6);
    EXPECT_EQ(textAt(roster.frame.canvas, 250, 55, 10), "EMPTY");
}

TEST_F(BotRosterScreen, SpaceOnASlotChoosesItsSkinStartingFromItsOwnOrTheFirst) {
    game.botSkins[1] = 1;
    // Slot 0 is empty: the selection starts at the first skin, accepted at once.
    // Slot 1 holds skin 1: one step on gives skin 2. Then up to "back".
    playKeys(
        {vk::space, vk::space, vk::down, vk::space, vk::left, vk::space, vk::up, vk::up, vk::up, vk::space},
        [] { runBotRoster(); });
    EXPECT_EQ(game.botSkins[0], 0);
    EXPECT_EQ(game.botSkins[1], 2);
    const Image frame = shownFrame();
    EXPECT_EQ(textAt(frame, 40, 55, 10), "rook");
    EXPECT_EQ(textAt(frame, 40, 107, 10), "zyxwvutsrq");
    EXPECT_EQ(textAt(frame, 40, 370, 5), "BACK");
}

TEST_F(BotRosterScreen, LeftAndRightDoNothingAndBackLeaves) {
    BotRoster roster;
    press({vk::left, vk::right});
    runScreenFrame(roster);
    EXPECT_EQ(roster.frame.selection, 0);
    EXPECT_EQ(game.botSkins[0], -1);
    EXPECT_EQ(playingSounds(), 0);
    press({vk::up, vk::up, vk::space});
    runScreenFrame(roster);
    EXPECT_TRUE(roster.frame.done);
}

TEST_F(BotRosterScreen, DeleteOrBackspaceEmptiesAFilledSlot) {
    game.botSkins[0] = 1;
    game.botSkins[1] = 2;
    BotRoster roster;
    press({vk::del, vk::down, vk::backspace, vk::down, vk::del});
    runScreenFrame(roster);
    EXPECT_EQ(game.botSkins[0], -1);
    EXPECT_EQ(game.botSkins[1], -1);
    // Slot 2 was empty already: nothing to play.
    EXPECT_EQ(playingSounds(), 4);
    runScreenFrame(roster);
    EXPECT_EQ(textAt(roster.frame.canvas, 40, 55, 10), "empty");
}

// The skin list opened from a slot ends with "empty", one step right of the first skin.
TEST_F(BotRosterScreen, TheLastEntryOfASlotsSkinListEmptiesIt) {
    game.botSkins[0] = 1;
    game.botSkins[1] = 2;
    // Slot 0: Right twice from skin 1 wraps round to "empty". Slot 1: Left from the last skin is "empty".
    playKeys({vk::space, vk::right, vk::right, vk::space, vk::down, vk::space, vk::left, vk::space, vk::escape},
             [] { runBotRoster(); });
    EXPECT_EQ(game.botSkins[0], -1);
    EXPECT_EQ(game.botSkins[1], -1);
    // Left once more from "empty" is the first skin again.
    game.botSkins[2] = 2;
    ListSelection list(*game.skinList, 2, "bot 3's skin", "empty");
    press({vk::left});
    runScreenFrame(list);
    runScreenFrame(list);
    EXPECT_EQ(textAt(list.frame.canvas, 250, 100), "empty");
    EXPECT_EQ(list.frame.canvas.bytes[3 * (640 * 200 + 260) + 2], 0) << "no preview";
    press({vk::left});
    runScreenFrame(list);
    EXPECT_EQ(list.index, 0);
}
