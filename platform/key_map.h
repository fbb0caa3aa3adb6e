#pragma once

// The virtual-key code of a platform scancode, or 0 for keys the game does not know.
int virtualKeyFromScancode(int scancode);
