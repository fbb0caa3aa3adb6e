#pragma once

#include <string>

#include "video/decoded_sound.h"

// Empty with the reason in error when the file cannot be decoded; a file far longer than any of the
// game's (ten minutes) is refused.
bool decodeSound(const std::string& path, DecodedSound& sound, std::string& error);
