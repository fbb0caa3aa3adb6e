/*
 * Translates between virtual key codes and the names people read and write, both ways through one
 * table indexed by code. The table is built on the first lookup and not altered afterwards; an
 * empty entry marks a code without a name. Turning a code into a name is a direct index, while a
 * name is found by scanning.
 */
#include "input/key_names.h"

#include <array>
#include <string>

#include "platform/key_codes.h"

namespace {

struct NamedKey {
    int code;
    const char* name;
};

// The keys that are not a letter, a digit, a keypad digit or a function key. "shift", "control" and "alt"
// name either side, as files written before the sides were told apart do.
constexpr NamedKey namedKeys[] = {
    {vk::backspace, "backspace"},  {vk::tab, "tab"},          {vk::enter, "enter"},
    {vk::shift, "shift"},          {vk::control, "control"},  {vk::alt, "alt"},
    {vk::pause, "pause"},          {0x14, "caps lock"},       {vk::escape, "escape"},
    {vk::space, "space"},          {vk::pageUp, "page up"},   {vk::pageDown, "page down"},
    {vk::end, "end"},              {vk::home, "home"},        {vk::left, "left"},
    {vk::up, "up"},                {vk::right, "right"},      {vk::down, "down"},
    {0x2C, "print screen"},        {vk::insert, "insert"},    {vk::del, "delete"},
    {vk::leftLogo, "left super"},  {vk::rightLogo, "right super"}, {0x6A, "keypad star"},
    {0x6B, "keypad plus"},         {0x6D, "keypad minus"},    {0x6E, "keypad period"},
    {0x6F, "keypad slash"},        {0x90, "num lock"},        {0x91, "scroll lock"},
    {0xBA, "semicolon"},           {0xBB, "equals"},          {0xBC, "comma"},
    {0xBD, "minus"},               {0xBE, "period"},          {0xBF, "slash"},
    {0xC0, "grave"},               {0xDB, "left bracket"},    {0xDC, "backslash"},
    {0xDD, "right bracket"},       {0xDE, "apostrophe"},      {0xE2, "angle bracket"},
    {vk::leftShift, "left shift"}, {vk::rightShift, "right shift"}, {vk::leftControl, "left ctrl"},
    {vk::rightControl, "right ctrl"}, {vk::leftAlt, "left alt"},  {vk::rightAlt, "right alt"},
};

constexpr int functionKeyCount = 12;

using NameTable = std::array<std::string, vk::count>;

NameTable buildNames() {
    NameTable names;
    for (int i = 0; i < 26; ++i) names[vk::letterA + i] = std::string(1, static_cast<char>('a' + i));
    for (int i = 0; i < 10; ++i) {
        names[vk::digit0 + i] = std::to_string(i);
        names[vk::numpad0 + i] = std::string("keypad ").append(std::to_string(i));
    }
    // i starts at 0, so f1 + 0 is named "f1" and f1 + 11 is named "f12".
    for (int i = 0; i < functionKeyCount; ++i) names[vk::f1 + i] = std::string("f").append(std::to_string(i + 1));
    // These go in last, so an entry here would replace a letter, digit or function key name of the
    // same code.
    for (const NamedKey& key : namedKeys) names[key.code] = key.name;
    return names;
}

const NameTable& names() {
    // Static storage keeps the strings in place, so the pointers keyName hands out outlive the
    // call.
    static const NameTable table = buildNames();
    return table;
}

}  // namespace

const char* keyName(int virtualKey) {
    if (virtualKey <= 0 || virtualKey >= vk::count) return nullptr;
    const std::string& name = names()[virtualKey];
    return name.empty() ? nullptr : name.c_str();
}

int keyFromName(std::string_view name) {
    // Without this check an empty name would match the empty entry of a nameless code.
    if (name.empty()) return 0;
    // The comparison is exact, case included; if two codes shared a name, the lower one would win.
    for (int code = 1; code < vk::count; ++code) {
        if (names()[code] == name) return code;
    }
    return 0;
}

const char* shownKeyName(int virtualKey) {
    const char* name = keyName(virtualKey);
    return name ? name : "none";
}
