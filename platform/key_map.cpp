/*
 * Translates SDL scancodes into Windows virtual-key numbers through one array indexed by scancode.
 * The array is filled once during static initialization, from runs of consecutive codes and a list
 * of single pairs, and is only read afterwards. A lookup is therefore a range check and one array
 * read.
 */
#include "platform/key_map.h"

#include <SDL.h>

#include <array>

#include "platform/key_codes.h"

namespace {

struct KeyPair {
    SDL_Scancode scancode;
    int virtualKey;
};

// Scancodes name physical keys, so the numeric keypad means the same whatever NumLock says.
constexpr KeyPair namedKeys[] = {
    {SDL_SCANCODE_RETURN, vk::enter},        {SDL_SCANCODE_ESCAPE, vk::escape},
    {SDL_SCANCODE_BACKSPACE, vk::backspace}, {SDL_SCANCODE_TAB, vk::tab},
    {SDL_SCANCODE_SPACE, vk::space},         {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_EQUALS, 0xBB},             {SDL_SCANCODE_LEFTBRACKET, 0xDB},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD},       {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_SEMICOLON, 0xBA},          {SDL_SCANCODE_APOSTROPHE, 0xDE},
    {SDL_SCANCODE_GRAVE, 0xC0},              {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_PERIOD, 0xBE},             {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},     {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},        {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_PAUSE, vk::pause},         {SDL_SCANCODE_INSERT, vk::insert},
    {SDL_SCANCODE_HOME, vk::home},           {SDL_SCANCODE_PAGEUP, vk::pageUp},
    {SDL_SCANCODE_DELETE, vk::del},          {SDL_SCANCODE_END, vk::end},
    {SDL_SCANCODE_PAGEDOWN, vk::pageDown},   {SDL_SCANCODE_RIGHT, vk::right},
    {SDL_SCANCODE_LEFT, vk::left},           {SDL_SCANCODE_DOWN, vk::down},
    {SDL_SCANCODE_UP, vk::up},               {SDL_SCANCODE_NUMLOCKCLEAR, 0x90},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},          {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_MINUS, 0x6D},           {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_ENTER, vk::enter},      {SDL_SCANCODE_KP_0, vk::numpad0},
    {SDL_SCANCODE_KP_PERIOD, 0x6E},          {SDL_SCANCODE_LCTRL, vk::leftControl},
    {SDL_SCANCODE_RCTRL, vk::rightControl},  {SDL_SCANCODE_LSHIFT, vk::leftShift},
    {SDL_SCANCODE_RSHIFT, vk::rightShift},   {SDL_SCANCODE_LALT, vk::leftAlt},
    {SDL_SCANCODE_RALT, vk::rightAlt},       {SDL_SCANCODE_LGUI, vk::leftLogo},
    {SDL_SCANCODE_RGUI, vk::rightLogo},
};

std::array<int, SDL_NUM_SCANCODES> buildTable() {
    // The braces zero every entry, so a scancode that nothing below assigns reads as 0, the answer
    // for an unknown key.
    std::array<int, SDL_NUM_SCANCODES> table{};
    for (int i = 0; i < 26; ++i) table[SDL_SCANCODE_A + i] = vk::letterA + i;
    // SDL numbers the digit row 1 to 9 and then 0, while virtual keys begin at 0, hence the extra
    // 1: i = 8 maps SDL_SCANCODE_9 to 0x30 + 1 + 8 = 0x39.
    for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_1 + i] = vk::digit0 + 1 + i;
    table[SDL_SCANCODE_0] = vk::digit0;
    // The keypad has the same order; its 0 comes from namedKeys.
    for (int i = 0; i < 9; ++i) table[SDL_SCANCODE_KP_1 + i] = vk::numpad0 + 1 + i;
    for (int i = 0; i < 12; ++i) table[SDL_SCANCODE_F1 + i] = vk::f1 + i;
    // Written last, so a pair here would override a run above. Both Enter keys map to vk::enter,
    // so the table cannot be inverted.
    for (const KeyPair& pair : namedKeys) table[pair.scancode] = pair.virtualKey;
    return table;
}

const std::array<int, SDL_NUM_SCANCODES> scancodeToVirtualKey = buildTable();

}  // namespace

int virtualKeyFromScancode(int scancode) {
    // Rejects values that would index outside the array.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return scancodeToVirtualKey[scancode];
}
