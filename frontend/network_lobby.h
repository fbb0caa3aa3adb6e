#pragma once

#include <string>

// The host's lobby, reached from the bot roster's accept: where it listens, who has joined (skin names),
// then start or back. The match the menus chose is played from here.
void runHostLobby();

// A joining machine's lobby: player one's skin and keys, then join; who is in the lobby until the host
// starts; the match; every stop or refusal shown with its reason.
void runJoinLobby(const std::string& address);

// A message until Space: why a network match could not go on.
void runNetworkMessage(const std::string& title, const std::string& text);
