// The page is built without network play (ENet is not there), and its command line never asks for a
// lobby; should one be asked for all the same, the game says why it cannot open it.
#include "frontend/network_lobby.h"

#include "platform/dynamic_error.h"

void runHostLobby() { throw platform::DynamicError("network play is not in the browser build"); }

void runJoinLobby(const std::string&) { throw platform::DynamicError("network play is not in the browser build"); }
