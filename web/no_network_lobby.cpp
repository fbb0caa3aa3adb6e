// The page is built without network play (ENet is not there): the network screens and their fields are left
// out, the new game menu offers no network mode (KELVO_WITHOUT_NETWORK) and the page's command line never
// asks for a lobby. Should one be reached all the same, the game says why it cannot open it.
#include <string>

#include "frontend/join_screen.h"
#include "frontend/network_lobby.h"
#include "frontend/text_field.h"
#include "platform/dynamic_error.h"

namespace {

[[noreturn]] void noNetworkPlay() { throw platform::DynamicError("network play is not in the browser build"); }

}  // namespace

void runHostLobby() { noNetworkPlay(); }

void runJoinLobby(const std::string&, bool) { noNetworkPlay(); }

void runJoinScreen() { noNetworkPlay(); }

std::string ownPlayerName() { noNetworkPlay(); }

bool runTextField(const TextField::Kind&, std::string&, const std::string*, int) { noNetworkPlay(); }

// Only the network screens edit a name; no field of this kind is ever shown here.
const TextField::Kind nameField{"your name", 0, nullptr, nullptr, ""};
