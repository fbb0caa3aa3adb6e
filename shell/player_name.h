#pragma once

#include <string>
#include <string_view>

// A player's name for network play, shown in lobbies, frag tables and notices: 1 to 15 lower-case
// letters, digits and spaces, not all spaces (both fonts draw lower-case letters only).
inline constexpr std::size_t playerNameCapacity = 15;

bool isPlayerName(std::string_view text);

// The text with its letters in lower case, as a name is kept.
std::string lowerCase(std::string_view text);

// A name made of any text (a skin's name): lower case, other signs as spaces, cut to fit; "player" when
// nothing of it is left.
std::string playerNameFrom(std::string_view text);
