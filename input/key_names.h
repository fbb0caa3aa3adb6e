#pragma once

#include <string_view>

// The names a person reads and writes for keys ("keypad 8", "insert", "w"): lower-case letters, digits and
// spaces, so that both fonts can draw them and the settings file stays readable.

// The name of a virtual key, or nullptr when the game has none for it.
const char* keyName(int virtualKey);
// The virtual key of a name, or 0 when no key has that name.
int keyFromName(std::string_view name);
// A name to show: the key's own name, or "none" for a code without one.
const char* shownKeyName(int virtualKey);
