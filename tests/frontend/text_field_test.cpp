/*
 * Feeds characters and key codes straight into a TextField, without running screen frames, and
 * checks its text and whether it was accepted or closed. Characters pass the field's filter as
 * they are typed, while the text as a whole is judged at Enter, so a refused text stays in the
 * open field. The last test covers the list of recent addresses kept in the game state.
 */
#include "frontend/text_field.h"

#include <gtest/gtest.h>

#include "frontend/network_lobby.h"
#include "menu_fixture.h"
#include "platform/key_codes.h"

using namespace menu_test;

namespace {

class TextFieldTest : public MenuTest {
protected:
    // The field after typing the text and pressing Enter: accepted, or still open.
    static TextField typed(const TextField::Kind& kind, const std::string& text) {
        TextField field(kind, "");
        for (char c : text) field.type(c);
        field.handleKey(vk::enter);
        return field;
    }
};

}  // namespace

TEST_F(TextFieldTest, TheAddressFieldRefusesWhatIsNotAnAddressAndTakesOnlyItsCharacters) {
    struct Case {
        const char* typed;
        const char* kept;  // what the field holds: characters it does not take are left out
        bool accepted;
    };
    // Enter refuses a port that is missing after the colon or above 65535, an unclosed bracket, an
    // empty label and an empty text. GameBox keeps its capitals, unlike a name.
    const Case cases[] = {
        {"192.168.1.20:4000", "192.168.1.20:4000", true},
        {"[fe80::1]:4000", "[fe80::1]:4000", true},
        {"GameBox", "GameBox", true},
        {"game box", "gamebox", true},         // no spaces in an address
        {"host/x_y!", "hostxy", true},          // nor other signs
        {"192.168.1.20:", "192.168.1.20:", false},
        {"1.2.3.4:99999", "1.2.3.4:99999", false},
        {"[::1", "[::1", false},
        {"a..b", "a..b", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        TextField field = typed(addressField, c.typed);
        EXPECT_EQ(field.text, c.kept);
        EXPECT_EQ(field.accepted, c.accepted);
        EXPECT_EQ(field.frame.done, c.accepted);
    }
}

TEST_F(TextFieldTest, TheNameFieldKeepsLowerCaseAndFifteenCharactersAndRefusesOnlySpaces) {
    TextField name = typed(nameField, "Dora The Explorer!");
    // The first fifteen characters in lower case; the remaining "er!" is dropped, and Enter still
    // accepts the name.
    EXPECT_EQ(name.text, "dora the explor");
    EXPECT_TRUE(name.accepted);
    TextField spaces = typed(nameField, "   ");
    EXPECT_FALSE(spaces.accepted);
    EXPECT_FALSE(spaces.frame.done);
}

TEST_F(TextFieldTest, BackspaceErasesUpAndDownOfferTheRecentOnesAndEscapeLeavesTheTextAsItWas) {
    TextField field(addressField, "10.0.0.1");
    field.offer("box:4000");
    field.offer("");  // an empty place in the list is no offer
    field.offer("[::1]");
    field.type('9');
    field.handleKey(vk::backspace);
    field.handleKey(vk::backspace);
    EXPECT_EQ(field.text, "10.0.0.");
    field.handleKey(vk::down);
    EXPECT_EQ(field.text, "box:4000");
    field.handleKey(vk::down);
    EXPECT_EQ(field.text, "[::1]");
    // With two offers left, down wraps from the last to the first, and up wraps back again.
    field.handleKey(vk::down);
    EXPECT_EQ(field.text, "box:4000");
    field.handleKey(vk::up);
    EXPECT_EQ(field.text, "[::1]");
    field.handleKey(vk::escape);
    EXPECT_TRUE(field.frame.done);
    EXPECT_FALSE(field.accepted);
    // Escape brings back the text given to the constructor, undoing both the edits and the chosen
    // offer.
    EXPECT_EQ(field.text, "10.0.0.1");
}

TEST_F(TextFieldTest, TheAddressesJoinedLastAreKeptFiveNewestFirstEachOnce) {
    // After f the list is f, e, d, c, b, with a pushed out. The second c moves to the front
    // instead of being added again, so b keeps its place.
    for (const char* address : {"a", "b", "c", "d", "e", "f", "c"}) rememberAddress(address);
    EXPECT_EQ(game.recentAddresses, (std::array<std::string, 5>{"c", "f", "e", "d", "b"}));
}
