/*
 * Runs the list screen on small generated lists and reads the result back from its canvas, its
 * index and the number of sounds playing. makeList gives each entry a preview of one solid colour,
 * so a single pixel tells which entry is drawn and where its cell ends. Keys are queued before the
 * frame that takes them, and text is read back through the coded glyph sheet the fixture loads.
 */
#include "frontend/list_selection.h"

#include <gtest/gtest.h>

#include <cstring>

#include "menu_fixture.h"
#include "world/game_font.h"

using namespace menu_test;

namespace {

class ListSelectionScreen : public MenuTest {};

// Pixels are stored blue, green, red, hence the + 2; the row length is fixed at the canvas width
// of 640.
int redAt(const Image& canvas, int x, int y) { return canvas.bytes[3 * (640 * y + x) + 2]; }

}  // namespace

TEST_F(ListSelectionScreen, ShowsTheNameAndTheTopLeftCellOfThePreview) {
    struct Case {
        int cellWidth, cellHeight;
    };
    for (const Case& c : {Case{50, 80}, Case{100, 100}}) {
        SCOPED_TRACE(c.cellWidth);
        const auto list = makeList("list", {"rook", "vexa"}, c.cellWidth, c.cellHeight);
        ListSelection screen(*list, 1, "level");
        runScreenFrame(screen);
        const Image& canvas = screen.frame.canvas;
        EXPECT_EQ(textAt(canvas, 250, 100), "vexa");
        // The cell starts at x 250 and stands on row 249, growing upwards: a 50 by 80 cell covers
        // x 250 to 299 and rows 170 to 249. Red 11 is entry 1 (10 + 1). The preview itself is 320
        // by 200, so the zeros one pixel outside each edge show that just one cell was copied.
        const int right = 250 + c.cellWidth - 1;
        const int top = 250 - c.cellHeight;
        EXPECT_EQ(redAt(canvas, 250, 249), 11);
        EXPECT_EQ(redAt(canvas, right, top), 11);
        EXPECT_EQ(redAt(canvas, right + 1, 200), 0);
        EXPECT_EQ(redAt(canvas, 250, top - 1), 0);
        EXPECT_EQ(redAt(canvas, 249, 200), 0);
        EXPECT_EQ(redAt(canvas, 250, 250), 0);
    }
}

TEST_F(ListSelectionScreen, LeftStepsOnAndRightBackWrappingRoundWithTheSample) {
    struct Case {
        int count, start, key, after;
    };
    const Case cases[] = {
        {3, 0, vk::left, 1},  {3, 2, vk::left, 0}, {3, 0, vk::right, 2},
        {3, 1, vk::right, 0}, {1, 0, vk::left, 0}, {1, 0, vk::right, 0},
    };
    const auto three = makeList("three", {"rook", "vexa", "brann"}, 50, 80);
    const auto one = makeList("one", {"rook"}, 50, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " entries, from " + std::to_string(c.start));
        // The menu sample is long enough to outlast a case, so sounds left from the case before
        // would be counted too. One sound is expected even where a single entry wraps onto itself.
        silence();
        ListSelection screen(c.count == 3 ? *three : *one, c.start, "level");
        press({c.key});
        runScreenFrame(screen);
        EXPECT_EQ(screen.index, c.after);
        EXPECT_EQ(playingSounds(), 1);
    }
}

TEST_F(ListSelectionScreen, UpAndDownDoNothing) {
    const auto list = makeList("list", {"rook", "vexa", "brann"}, 50, 80);
    ListSelection screen(*list, 1, "level");
    press({vk::up, vk::down});
    runScreenFrame(screen);
    EXPECT_EQ(screen.index, 1);
    EXPECT_EQ(playingSounds(), 0);
    EXPECT_FALSE(screen.frame.done);
}

TEST_F(ListSelectionScreen, SpaceAcceptsTheEntryOnShow) {
    const auto list = makeList("list", {"rook", "vexa", "brann"}, 50, 80);
    // From 2 the first Left wraps to 0 and the second reaches 1. The keys wait in the event queue
    // until runListSelection takes them.
    press({vk::left, vk::left, vk::space});
    EXPECT_EQ(runListSelection(*list, 2, "level"), 1);
}

TEST_F(ListSelectionScreen, StartOutsideTheListShowsItsNearestEnd) {
    const auto list = makeList("list", {"rook", "vexa", "brann"}, 50, 80);
    struct Case {
        int start, index;
        const char* name;
    };
    // The start is clamped, not wrapped: 7 in a list of three gives 2, where a remainder would
    // give 1.
    for (const Case& c : {Case{7, 2, "brann"}, Case{-3, 0, "rook"}}) {
        ListSelection screen(*list, c.start, "level");
        runScreenFrame(screen);
        EXPECT_EQ(screen.index, c.index);
        EXPECT_EQ(textAt(screen.frame.canvas, 250, 100), c.name);
    }
}

TEST_F(ListSelectionScreen, SaysWhatIsChosenAndShowsTheArrowsBesideThePreview) {
    struct Case {
        const char* title;
        int cellWidth, cellHeight;
    };
    for (const Case& c : {Case{"bot 3's skin", 50, 80}, Case{"level", 100, 100}}) {
        SCOPED_TRACE(c.title);
        const auto list = makeList("list", {"rook", "vexa"}, c.cellWidth, c.cellHeight);
        ListSelection screen(*list, 0, c.title);
        runScreenFrame(screen);
        const Image& canvas = screen.frame.canvas;
        // Glyphs are 20 pixels wide, so the 12 characters of "bot 3's skin" start at (640 - 240) /
        // 2 = 200 and the 5 of "level" at 270.
        const int titleX = (640 - 20 * static_cast<int>(std::strlen(c.title))) / 2;
        EXPECT_EQ(textAt(canvas, titleX, 50), c.title);
        // The length of 1 stops the reading here; a longer one would run across the preview and
        // pick up the ">" on its other side. The words below are limited for the same reason.
        EXPECT_EQ(textAt(canvas, 210, 225, 1), "<");
        EXPECT_EQ(textAt(canvas, 250 + c.cellWidth + 20, 225, 1), ">");
        // Left steps on to the next entry and Right back: the words under the arrows say so.
        EXPECT_EQ(textAt(canvas, 150, 255, 4), "next");
        EXPECT_EQ(textAt(canvas, 250 + c.cellWidth + 20, 255, 8), "previous");
        EXPECT_EQ(textAt(canvas, 250, 100), "rook");
    }
}

TEST_F(ListSelectionScreen, NotesStandInSmallTextUnderThePreview) {
    writeBmp("small.bmp", 320, 200, codedSmallGlyph);
    // The fixture's small font draws in black and cannot be read back, so the coded sheet has to
    // replace it before the screen is drawn.
    game.gameFont = std::make_unique<GameFont>("small.bmp", 21);
    const auto list = makeList("list", {"dust", "pit"}, 100, 100);
    ListSelection screen(*list, 0, "level", nullptr, {"1 level of your own left out:", "level mine: a fault"});
    runScreenFrame(screen);
    EXPECT_EQ(smallTextAt(screen.frame.canvas, 20, 292, 40), "1 level of your own left out:");
    EXPECT_EQ(smallTextAt(screen.frame.canvas, 20, 313, 40), "level mine: a fault");
    // Notes are 21 pixels apart, the font's row height: 292, 313, then 334, which must stay empty
    // after two notes.
    EXPECT_EQ(smallTextAt(screen.frame.canvas, 20, 334, 40), "");
    game.gameFont.reset();
}
