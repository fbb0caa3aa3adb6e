#pragma once

#include <string>

#include "net/protocol.h"

class MatchLink;

// Plays a started network match in the window: the host's settings and roster, this machine's human
// (slot ownHuman) on player one's keys, every frame from the link, only this human's view. Escape quits:
// the host ends the match for everyone, a joiner leaves it. Returns why the match stopped early, or
// nothing when it ended normally; the display is back at the menus' size.
std::string playNetworkMatch(const net::Start& start, int ownHuman, MatchLink& link);

// The network start of the match the menus chose: level, settings and the bots in slot order.
net::Start startFromSettings(unsigned seed);
