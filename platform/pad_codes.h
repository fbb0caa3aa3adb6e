#pragma once

// The game's numbering of a pad's controls: the buttons of the standard game controller layout, then
// each stick direction and trigger as a control of its own, so that any of them can be bound like a button.
namespace pad {
constexpr int none = -1;
constexpr int a = 0;
constexpr int b = 1;
constexpr int x = 2;
constexpr int y = 3;
constexpr int back = 4;
constexpr int guide = 5;
constexpr int start = 6;
constexpr int leftStickButton = 7;
constexpr int rightStickButton = 8;
constexpr int leftShoulder = 9;
constexpr int rightShoulder = 10;
constexpr int dpadUp = 11;
constexpr int dpadDown = 12;
constexpr int dpadLeft = 13;
constexpr int dpadRight = 14;
constexpr int buttonCount = 21;  // paddles, the touchpad and the like follow the d-pad
constexpr int leftStickLeft = 32;
constexpr int leftStickRight = 33;
constexpr int leftStickUp = 34;
constexpr int leftStickDown = 35;
constexpr int rightStickLeft = 36;
constexpr int rightStickRight = 37;
constexpr int rightStickUp = 38;
constexpr int rightStickDown = 39;
constexpr int leftTrigger = 40;
constexpr int rightTrigger = 41;
constexpr int count = 42;
// How far (of 32767) a stick or trigger must move before it counts as down.
constexpr int deadZone = 8000;
}  // namespace pad
