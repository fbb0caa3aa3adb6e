/*
 * Converts pad bindings and GUIDs to settings text and back, and gives controls their on-screen
 * labels. The two readers parse into a local copy and assign it to the caller's value only after
 * the whole text has passed, so a failed read changes nothing. Names in settings text come from
 * the platform layer, labels from the table here.
 */
#include "input/pad_binding_text.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int guidDigits = 32;

struct Label {
    int control;
    const char* text;
};

constexpr Label labels[] = {
    {pad::a, "a"},
    {pad::b, "b"},
    {pad::x, "x"},
    {pad::y, "y"},
    {pad::back, "back"},
    {pad::guide, "guide"},
    {pad::start, "start"},
    {pad::leftStickButton, "l stick press"},
    {pad::rightStickButton, "r stick press"},
    {pad::leftShoulder, "l shoulder"},
    {pad::rightShoulder, "r shoulder"},
    {pad::dpadUp, "dpad up"},
    {pad::dpadDown, "dpad down"},
    {pad::dpadLeft, "dpad left"},
    {pad::dpadRight, "dpad right"},
    {pad::leftStickLeft, "l stick left"},
    {pad::leftStickRight, "l stick right"},
    {pad::leftStickUp, "l stick up"},
    {pad::leftStickDown, "l stick down"},
    {pad::rightStickLeft, "r stick left"},
    {pad::rightStickRight, "r stick right"},
    {pad::rightStickUp, "r stick up"},
    {pad::rightStickDown, "r stick down"},
    {pad::leftTrigger, "l trigger"},
    {pad::rightTrigger, "r trigger"},
};

// The next word of text from `from` on, skipping spaces; empty at the end.
std::string_view nextWord(std::string_view text, std::size_t& from) {
    while (from < text.size() && text[from] == ' ') ++from;
    const std::size_t start = from;
    while (from < text.size() && text[from] != ' ') ++from;
    // At the end of the text start equals text.size(), for which substr gives the empty view that
    // ends readSlot's loop.
    return text.substr(start, from - start);
}

}  // namespace

std::string slotText(const PadBindings::Slot& slot) {
    std::string text;
    for (int control : slot) {
        const std::string name = platform::padControlName(control);
        if (name.empty()) continue;
        if (!text.empty()) text += ' ';
        text += name;
    }
    return text;
}

bool readSlot(std::string_view text, PadBindings::Slot& slot) {
    PadBindings::Slot read;
    read.fill(pad::none);
    std::size_t at = 0;
    int count = 0;
    for (std::string_view word = nextWord(text, at); !word.empty(); word = nextWord(text, at)) {
        // A word too many is refused, not ignored: in "a x y" the third word arrives with count at
        // 2.
        if (count == PadBindings::perAction) return false;
        const int control = platform::padControlFromName(word);
        if (control == pad::none) return false;
        read[count++] = control;
    }
    // Blank text fails too, so a slot read successfully has at least one control; after a single
    // word the second place stays pad::none.
    if (count == 0) return false;
    slot = read;
    return true;
}

std::string guidText(const platform::PadGuid& guid) {
    // Copies up to the first zero character, or the whole array when it has none.
    return std::string(guid.data(), std::find(guid.begin(), guid.end(), '\0'));
}

bool readGuid(std::string_view text, platform::PadGuid& guid) {
    if (text.size() != guidDigits) return false;
    // isxdigit is undefined for most negative values, hence the cast for platforms where char is
    // signed.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        return false;
    }
    platform::PadGuid read{};
    std::copy(text.begin(), text.end(), read.begin());
    guid = read;
    return true;
}

const char* padControlLabel(int control) {
    for (const Label& label : labels) {
        if (label.control == control) return label.text;
    }
    return control == pad::none ? "none" : "pad button";
}
