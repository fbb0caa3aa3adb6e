#pragma once

#include <string>

#include "match/match_start.h"
#include "net/protocol.h"

class MatchLink;

// The match the host's start describes, as this machine (human ownHuman) plays it: skins and level by the
// entries of this machine's lists, which the content hash has shown to be the host's. A spectator
// (ownHuman watchingSlot) shows the host's human first.
MatchStart matchStartOf(const net::Start& start, int ownHuman);

// Plays a started network match in the window: the host's settings and roster, this machine's human
// (slot ownHuman) on player one's keys, every frame from the link, only this human's view. Escape quits:
// the host ends the match for everyone, who go back to the lobby, a joiner leaves it. A spectator plays no
// fighter: Left and Right step through the humans' views. Returns why the match stopped early, or nothing
// when it ended normally; the display is back at the menus' size, and the link still in the lobby unless
// this machine left or was let go.
std::string playNetworkMatch(const net::Start& start, int ownHuman, MatchLink& link);

// The network start of the match the menus chose: level, settings and the bots in slot order.
net::Start startFromSettings(unsigned seed);
