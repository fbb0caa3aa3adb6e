/*
 * Edits one line of text on a menu screen, with a Kind supplying the title, length, character
 * filter and final check. Typed characters pass the filter one by one in type, while the whole
 * text is checked only on Enter. Ending the field sets frame.done, and accepted tells the two
 * endings apart; runTextField changes the caller's string only after an accepted one.
 */
#include "frontend/text_field.h"

#include <algorithm>

#include "input/menu_pad.h"
#include "net/net_join.h"
#include "platform/key_codes.h"
#include "platform/pixel_console.h"
#include "shell/game_state.h"
#include "shell/player_name.h"
#include "world/game_font.h"

namespace {

constexpr int left = 20;
constexpr int titleY = 50;
constexpr int textY = 150;
constexpr int shownLength = 29;  // menu glyphs across the screen, and the cursor
constexpr int offersTop = 200;
constexpr int offerLine = 21;

// Capitals are folded rather than refused, so 'K' is kept as 'k'; a character outside the set
// gives '\0', which type drops.
char nameCharacter(char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ') return c;
    return '\0';
}

bool acceptedName(std::string_view text) { return isPlayerName(text); }

// Case is kept as typed here; only the drawing lowers it.
char addressCharacter(char c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    const bool sign = c == '.' || c == ':' || c == '[' || c == ']' || c == '-';
    return letter || digit || sign ? c : '\0';
}

}  // namespace

const TextField::Kind nameField{"your name", playerNameCapacity, nameCharacter, acceptedName,
                                "1 to 15 letters, digits and spaces"};
const TextField::Kind addressField{"enter an address", longestJoinAddress, addressCharacter, isJoinAddress,
                                   "not an address: a name or 1.2.3.4, or [v6], and :port"};

// Members are initialized in the order the class declares them, text before original, so the copy
// is made before the parameter is moved from.
TextField::TextField(const Kind& kind, std::string text) : text(text), kind(kind), original(std::move(text)) {}

// Empty texts, and those after the fifth, are dropped silently, which keeps offerCount inside the
// array.
void TextField::offer(const std::string& offered) {
    if (!offered.empty() && offerCount < offerCapacity) offers[offerCount++] = offered;
}

void TextField::type(char c) {
    const char kept = kind.shown(c);
    if (kept == '\0' || text.size() >= kind.capacity) return;
    text += kept;
    complaint.clear();
}

void TextField::drawEntries() {
    frame.drawText(kind.title, left, titleY, 0);
    // A long text shows its end, where typing happens: of 35 characters the first 6 are cut and
    // the last 29 drawn before the cursor.
    const std::string line = text.size() > shownLength ? text.substr(text.size() - shownLength) : text;
    // The fonts have lower-case letters only.
    frame.drawText(lowerCase(line + "_").c_str(), left, textY, 1);
    const GameFont& font = *game.gameFont;
    int y = offersTop;
    if (!complaint.empty()) {
        font.drawTextOn(frame.canvas, lowerCase(complaint).c_str(), left, y);
        // A complaint moves the offers down by 42, from 200 to 242.
        y += 2 * offerLine;
    }
    if (offerCount > 0) {
        font.drawTextOn(frame.canvas, "up and down: the addresses joined last", left, y);
        for (int i = 0; i < offerCount; ++i) {
            y += offerLine;
            const std::string shown = (i == offerShown ? "> " : "  ") + lowerCase(offers[i]);
            font.drawTextOn(frame.canvas, shown.c_str(), left, y);
        }
    }
    font.drawTextOn(frame.canvas, "enter: accept   escape: back   backspace: erase", left, 380);
}

void TextField::handleKey(int code) {
    if (code == vk::backspace && !text.empty()) {
        text.pop_back();
        complaint.clear();
    } else if ((code == vk::up || code == vk::down) && offerCount > 0) {
        // offerShown starts at -1, before the first offer. With 3 offers Down goes from -1 to 0
        // and from 2 back to 0, and Up goes from -1 or 0 to 2.
        offerShown = code == vk::down ? (offerShown + 1) % offerCount
                                      : (offerShown <= 0 ? offerCount - 1 : offerShown - 1);
        // An offer replaces the text without passing the filter or the length limit; Enter still
        // checks it.
        text = offers[offerShown];
        MenuScreen::playMenuSound();
    } else if (code == vk::enter) {
        if (kind.accepted(text)) {
            accepted = true;
            frame.done = true;
        } else {
            complaint = kind.refusal;
        }
    } else if (code == vk::escape) {
        text = original;
        frame.done = true;
    }
}

void TextField::handlePadPress(const platform::PadPress& press) {
    const int key = menuKeyOf(press.control);
    // The menus' Space from a pad becomes Enter, because handleKey gives Space no meaning of its
    // own. A key of 0 is ignored.
    if (key == vk::space) {
        handleKey(vk::enter);
    } else if (key != 0) {
        handleKey(key);
    }
}

bool runTextField(const TextField::Kind& kind, std::string& text, const std::string* offers, int offerCount) {
    TextField field(kind, text);
    for (int i = 0; i < offerCount; ++i) field.offer(offers[i]);
    platform::startTextInput();
    while (!field.frame.done) {
        char c = 0;
        while (platform::nextTypedCharacter(c)) field.type(c);
        // The typed characters waiting are taken in before this, so the frame draws the text with
        // them in it.
        runScreenFrame(field);
    }
    platform::stopTextInput();
    if (field.accepted) text = field.text;
    return field.accepted;
}
