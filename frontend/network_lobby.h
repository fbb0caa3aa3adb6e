#pragma once

#include <cstdint>
#include <string>

// The host's lobby, reached from the bot roster's accept: the addresses others can join at, who has joined
// (names and skins), every notice in whole, then start or back. The match the menus chose is played here.
void runHostLobby();

// A joining machine's lobby at an address: connecting (trying again for a while when no host answers
// yet), who is in the lobby until the host starts, the match; every stop or refusal shown with its reason.
// A spectator (watch) waits likewise and then watches the match without a fighter.
void runJoinLobby(const std::string& address, bool watch = false);
// The same for a game listed at the lobby set, met through it.
void runJoinListed(std::uint32_t listedId, const std::string& hostName, bool watch = false);

// A message until Space: why a network match could not go on.
void runNetworkMessage(const std::string& title, const std::string& text);

// This machine's player's name: the one set, or else player one's skin's.
std::string ownPlayerName();

// The address goes first among the ones joined last (once), for the address field to offer.
void rememberAddress(const std::string& address);
