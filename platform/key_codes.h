#pragma once

// Windows virtual-key numbers: the one numbering used by key events, the key-state query and Controls.
namespace vk {
constexpr int backspace = 0x08;
constexpr int tab = 0x09;
constexpr int enter = 0x0D;
constexpr int shift = 0x10;    // Shift, Ctrl and Alt without a side: either of the two (see eitherSide)
constexpr int control = 0x11;
constexpr int alt = 0x12;
constexpr int pause = 0x13;
constexpr int escape = 0x1B;
constexpr int space = 0x20;
constexpr int pageUp = 0x21;
constexpr int pageDown = 0x22;
constexpr int end = 0x23;
constexpr int home = 0x24;
constexpr int left = 0x25;
constexpr int up = 0x26;
constexpr int right = 0x27;
constexpr int down = 0x28;
constexpr int insert = 0x2D;
constexpr int del = 0x2E;
constexpr int digit0 = 0x30;   // '0' to '9' follow
constexpr int letterA = 0x41;  // 'A' to 'Z' follow
constexpr int letterP = 0x50;
constexpr int numpad0 = 0x60;  // numpad 0 to 9 follow
constexpr int numpad4 = 0x64;
constexpr int numpad6 = 0x66;
constexpr int numpad8 = 0x68;
constexpr int f1 = 0x70;       // F1 to F12 follow
constexpr int leftLogo = 0x5B;
constexpr int rightLogo = 0x5C;
constexpr int leftShift = 0xA0;  // then right shift, left and right ctrl, left and right alt
constexpr int rightShift = 0xA1;
constexpr int leftControl = 0xA2;
constexpr int rightControl = 0xA3;
constexpr int leftAlt = 0xA4;
constexpr int rightAlt = 0xA5;
constexpr int count = 256;

// The keyboard tells the two sides apart; a binding of Shift, Ctrl or Alt without a side (a settings file
// from before they were told apart says "control") stands for both.
constexpr bool eitherSide(int key) { return key >= shift && key <= alt; }
constexpr int leftSideOf(int key) { return leftShift + 2 * (key - shift); }
constexpr int rightSideOf(int key) { return leftSideOf(key) + 1; }
// Whether one press can count for both keys: the same key, or a side and the binding of either side.
constexpr bool keysOverlap(int a, int b) {
    if (a == b) return true;
    if (eitherSide(a)) return b == leftSideOf(a) || b == rightSideOf(a);
    if (eitherSide(b)) return a == leftSideOf(b) || a == rightSideOf(b);
    return false;
}
}  // namespace vk
