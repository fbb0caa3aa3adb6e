/*
 * Covers the message panel shown over the menus, from the text alone up to a match that fails to
 * start. show() folds the text to what the menu font can draw and wraps it into lines, while
 * text() keeps it as given. Times are passed in, so the text tests need no waiting. The screen
 * tests go through game.menuMessage, which every screen shares: a frame draws it over the entries,
 * and the first key press puts it away before the screen sees any key.
 */
#include "frontend/menu_message.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/bot_roster.h"
#include "menu_fixture.h"
#include "platform/timer.h"

using namespace menu_test;

namespace {

std::vector<std::string> linesOf(const MenuMessage& message) {
    std::vector<std::string> lines;
    for (int i = 0; i < message.lineCount(); ++i) lines.emplace_back(message.line(i));
    return lines;
}

// The backdrop is grey: one byte of a pixel says its shade.
int shadeAt(const Image& canvas, int x, int y) { return canvas.bytes[3 * (canvas.width * y + x)]; }

// Capitals do not count, as the font has only lower case glyphs; menuCharacter must have folded
// them.
bool fontHas(char c) { return (c >= 'a' && c <= 'z') || extraGlyphCell(c) >= 0; }

}  // namespace

TEST(MenuMessageText, WrapsAtSpacesCutsLongWordsAndEndsWhatDoesNotFitInDots) {
    struct Case {
        const char* fault;
        std::string text;
        std::vector<std::string> lines;
    };
    // A line holds 30 characters and the panel 6 lines. The 36-character word is cut after "0123",
    // and 400 letters end in 27 plus three dots to stay within 30. In the "cc" case the sixth line
    // has room to spare, but the next word does not fit, so the dots follow "cc" directly.
    const Case cases[] = {
        {"one short line", "no entry 8", {"no entry 8"}},
        {"broken at the last space that fits",
         "could not load image base/maps/gone.bmp",
         {"could not load image", "base/maps/gone.bmp"}},
        {"a word longer than a line",
         "abcdefghijklmnopqrstuvwxyz0123456789 x",
         {"abcdefghijklmnopqrstuvwxyz0123", "456789 x"}},
        {"runs of spaces made one, none at the ends", "  a   b  ", {"a b"}},
        {"too long for the panel", std::string(400, 'w'),
         {std::string(30, 'w'), std::string(30, 'w'), std::string(30, 'w'), std::string(30, 'w'),
          std::string(30, 'w'), std::string(27, 'w') + "..."}},
        {"the dots follow a short last line",
         "aaaa bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb "
         "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb cc bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",
         {"aaaa", std::string(30, 'b'), std::string(30, 'b'), std::string(30, 'b'), std::string(30, 'b'),
          "cc..."}},
        {"capitals, tabs and signs the font lacks", "Skin\t\"Ed=2\" (ROOK)", {"skin ?ed?2? ?rook?"}},
        {"one placeholder for each UTF-8 character", "caf\xc3\xa9 \xe2\x82\xac \xff", {"caf? ? ?"}},
        {"nothing but what the font lacks", "\x01\x02", {"??"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        MenuMessage message;
        message.show(c.text, 0.0);
        EXPECT_EQ(message.text(), c.text) << c.fault;
        EXPECT_EQ(linesOf(message), c.lines) << c.fault;
    }
}

TEST(MenuMessageText, EveryByteBecomesAGlyphOfTheFontASpaceOrNothing) {
    for (int byte = 0; byte < 256; ++byte) {
        const char shown = menuCharacter(static_cast<char>(byte));
        EXPECT_TRUE(fontHas(shown) || shown == ' ' || shown == 0) << byte;
        // Bytes 0x80 to 0xBF continue a UTF-8 character and give nothing, so the lead byte alone
        // yields the placeholder: the three bytes of the euro sign become one "?".
        EXPECT_EQ(shown == 0, byte >= 0x80 && byte < 0xC0) << byte;
    }
    // Every byte in one message: each line fits the panel and holds only what the font draws.
    std::string all;
    for (int round = 0; round < 3; ++round)
        for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    MenuMessage message;
    message.show(all, 0.0);
    // Far more than the 6 lines of 30 hold, so the panel must be full and the cut at its end is
    // covered too.
    ASSERT_EQ(message.lineCount(), MenuMessage::maxLines);
    for (int i = 0; i < message.lineCount(); ++i) {
        const std::string line = message.line(i);
        EXPECT_LE(line.size(), static_cast<std::size_t>(MenuMessage::lineLength)) << i;
        for (const char c : line) EXPECT_TRUE(fontHas(c) || c == ' ') << i << ": " << line;
    }
}

TEST(MenuMessageText, ShowsForAWhileFromWhenItWasSetUntilPutAway) {
    MenuMessage message;
    EXPECT_FALSE(message.showing(0.0));
    message.show("x", 100.0);
    EXPECT_TRUE(message.showing(100.0));
    EXPECT_TRUE(message.showing(100.0 + MenuMessage::shownSeconds - 0.1));
    // The end itself is excluded: the message is gone exactly shownSeconds after it was set.
    EXPECT_FALSE(message.showing(100.0 + MenuMessage::shownSeconds));
    message.show("x", 100.0);
    message.dismiss();
    EXPECT_FALSE(message.showing(100.0));
}

namespace {

class MenuMessageScreen : public MenuTest {
protected:
    // The message outlives the screen that showed it; left up, it would cover the next test's
    // screen and swallow its first key.
    void TearDown() override {
        game.menuMessage.dismiss();
        MenuTest::TearDown();
    }
};

}  // namespace

TEST_F(MenuMessageScreen, IsDrawnCentredOverTheEntriesOnADarkenedBandAndKeepsTheFrameInside) {
    // The fixture's black backdrop could not show any darkening, so a light grey one is written
    // before either roster is built.
    writeBmp("base/gfx/menu/main.bmp", 640, 400, Rgb{200, 200, 200});
    BotRoster plain;
    runScreenFrame(plain);
    game.menuMessage.show("Could not load image base/maps/gone.bmp", platform::nowSeconds());
    BotRoster withMessage;
    runScreenFrame(withMessage);
    const Image& canvas = withMessage.frame.canvas;
    // Two lines of 50 pixels: rows 150 to 250, highlighted.
    EXPECT_EQ(textAt(canvas, 20, 200), "COULD NOT LOAD IMAGE");
    EXPECT_EQ(textAt(canvas, 20, 250), "BASE/MAPS/GONE.BMP");
    // Inside the band the grey 200 drops to a quarter, 50. The band reaches a little beyond the
    // text, so row 145 is dark, while rows 139 and 260 must match the roster drawn without a
    // message.
    EXPECT_EQ(shadeAt(canvas, 5, 145), 50);
    EXPECT_EQ(shadeAt(canvas, 5, 139), shadeAt(plain.frame.canvas, 5, 139));
    EXPECT_EQ(shadeAt(canvas, 5, 260), shadeAt(plain.frame.canvas, 5, 260));
    EXPECT_EQ(textAt(canvas, 40, 55, 10), "EMPTY");
    EXPECT_NE(std::memcmp(canvas.bytes.get(), plain.frame.canvas.bytes.get(), canvas.byteCount()), 0);

    // The longest message there can be stays inside the canvas.
    game.menuMessage.show(std::string(1000, 'M'), platform::nowSeconds());
    runScreenFrame(withMessage);
    // Six lines take 300 pixels, from row 50 to 349, and 30 glyphs take 600, from x 20 to 619. The
    // expected letters are capitals because textAt reports highlighted glyphs that way.
    EXPECT_EQ(textAt(withMessage.frame.canvas, 20, 350), std::string(27, 'M') + "...");
}

TEST_F(MenuMessageScreen, TheFirstKeyPressOnlyPutsItAway) {
    BotRoster roster;
    game.menuMessage.show("no entry 8 in the skin list", platform::nowSeconds());
    // Both presses are queued at once: the frame that puts the message away must leave the second
    // in the queue for the next frame, not drop it.
    press({vk::down, vk::down});
    runScreenFrame(roster);
    EXPECT_EQ(roster.frame.selection, 0);
    EXPECT_FALSE(game.menuMessage.showing(platform::nowSeconds()));
    runScreenFrame(roster);
    EXPECT_EQ(roster.frame.selection, 1) << "the second press reaches the screen";
    // A single line is centred on rows 175 to 224, so this is where the message would still stand.
    EXPECT_EQ(textAt(roster.frame.canvas, 20, 225).find("NO ENTRY"), std::string::npos);
}

TEST_F(MenuMessageScreen, AMatchThatCannotStartBringsTheRosterBackWithTheMessageNamingTheFile) {
    game.skinList = makeList("skins", {"rook", "vexa"}, 50, 80);
    game.levelList = makeList("levels", {"arena"}, 50, 80);  // arena.txt is never written
    game.skin1 = 0;
    game.botSkins[3] = 1;
    BotRoster roster;
    // Up to accept, Space; Space accepts the level.
    press({vk::up, vk::space, vk::space});
    testing::internal::CaptureStderr();
    runScreenFrame(roster);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("kelvo: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("arena.txt"), std::string::npos) << printed;
    EXPECT_NE(game.menuMessage.text().find("arena.txt"), std::string::npos) << game.menuMessage.text();
    EXPECT_EQ(game.menuMessage.text().find("the match cannot start: "), 0u) << game.menuMessage.text();
    EXPECT_EQ(game.botSkins[3], 1);
    runScreenFrame(roster);
    EXPECT_FALSE(roster.frame.done);
    const int lines = game.menuMessage.lineCount();
    // The opening words take 24 characters and "arena.txt" 9 more, which is over the 30 of one
    // line.
    ASSERT_GE(lines, 2);
    std::string first = game.menuMessage.line(0);
    EXPECT_EQ(first.find("the match cannot"), 0u) << first;
    for (char& c : first) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The first line's bottom depends on the line count: 200 for two lines, 175 for three. It is
    // read from the display, so the message was really shown and not just stored.
    EXPECT_EQ(textAt(shownFrame(), 20, (400 - 50 * lines) / 2 + 50), first);
}
