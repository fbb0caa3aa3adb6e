#pragma once

#include <array>
#include <string>

class Image;
class MenuFont;

// A message the menus show over their entries for a few seconds or until the next key press: why a match
// could not start. Its lines are wrapped and made of characters the menu font has when it is set, so that
// drawing it in a frame neither allocates nor meets a character without a glyph.
class MenuMessage {
public:
    static constexpr int lineLength = 30;  // 600 pixels of 20-pixel glyphs
    static constexpr int maxLines = 6;
    static constexpr double shownSeconds = 6.0;

    void show(const std::string& text, double now);
    void dismiss() { until = 0.0; }
    bool showing(double now) const { return now < until; }
    void draw(MenuFont& font, Image& canvas) const;

    const std::string& text() const { return message; }
    int lineCount() const { return lines; }
    const char* line(int index) const { return wrapped[index].data(); }

private:
    std::string message;
    std::array<std::array<char, lineLength + 1>, maxLines> wrapped{};
    int lines = 0;
    double until = 0.0;
};

// The character the menu font draws for c: itself when it has a glyph or is a space, a capital as its small
// letter, other white space as a space, and '?' for the rest. A byte that continues a UTF-8 character
// gives 0: the character's first byte already stands for it.
char menuCharacter(char c);
