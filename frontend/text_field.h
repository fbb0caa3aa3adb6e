#pragma once

#include <array>
#include <string>
#include <string_view>

#include "frontend/menu_screen.h"

// A line of typed text under a title: the characters the field allows, up to its length, Backspace takes
// one back; Up and Down step through texts offered (recent ones); Enter accepts a text the check allows,
// else says why not; Escape leaves it as it was.
class TextField {
public:
    struct Kind {
        const char* title;
        std::size_t capacity;
        char (*shown)(char typed);  // the character kept for a typed one, '\0' when the field takes none
        bool (*accepted)(std::string_view text);
        const char* refusal;  // shown when Enter finds the text not accepted
    };
    static constexpr int offerCapacity = 5;

    TextField(const Kind& kind, std::string text);

    void offer(const std::string& text);
    // One typed character; Space too is typed text here.
    void type(char c);
    void drawEntries();
    // Keys as they are (Enter is not Space here); a pad's A accepts and B goes back.
    void handleKey(int code);
    void handlePadPress(const platform::PadPress& press);

    MenuScreen frame{1};
    std::string text;
    bool accepted = false;

private:
    Kind kind;
    std::string original;
    std::string complaint;
    std::array<std::string, offerCapacity> offers{};
    int offerCount = 0;
    int offerShown = -1;
};

// Edits the text in a field of this kind; true when it was accepted (the text is then the new one).
bool runTextField(const TextField::Kind& kind, std::string& text, const std::string* offers = nullptr,
                  int offerCount = 0);

// The fields of the network screens: a player's name and an address to join.
extern const TextField::Kind nameField;
extern const TextField::Kind addressField;
