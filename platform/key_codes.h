#pragma once

// Windows virtual-key numbers: the one numbering used by key events, the key-state query and Controls.
namespace vk {
constexpr int backspace = 0x08;
constexpr int tab = 0x09;
constexpr int enter = 0x0D;
constexpr int shift = 0x10;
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
constexpr int count = 256;
}  // namespace vk
