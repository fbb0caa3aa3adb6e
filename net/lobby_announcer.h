#pragma once

#include <enet/enet.h>

#include <array>
#include <cstdint>
#include <string>

#include "net/enet_io.h"
#include "net/lobby_protocol.h"

namespace net {

// The version text a lobby lists games by: the game's version and its network protocol, so that a joiner
// sees only games it can play.
std::string lobbyVersion(std::uint32_t protocol);
// "HOST:PORT" of a lobby, the host looked up; false with the reason when it names no address.
bool lobbyAddressOf(const std::string& hostAndPort, ENetAddress& address, std::string& error);
// The address this machine reports to the lobby for itself: the one its packets to the lobby leave from.
lobby::Endpoint ownEndpointToward(const ENetAddress& lobbyAddress, std::uint16_t port);

// A host's announcement of its game at a lobby, sent from the host's own socket so that the lobby sees the
// address joiners must reach. It answers the lobby's challenge and refreshes the game well inside the
// lobby's ten seconds.
class LobbyAnnouncer {
public:
    static constexpr double refreshSeconds = 3.0;
    static constexpr double retrySeconds = 1.0;  // until the lobby has answered

    // "HOST:PORT"; false with the reason when it names no address.
    bool aim(const std::string& hostAndPort, std::string& error);
    bool aimed() const { return isAimed; }
    // The round trip of the last registration answered, in milliseconds, for the lobby to list.
    int roundTripMs() const { return lastRoundTripMs; }
    // Sends the registration when due.
    void service(ENetSocket socket, const lobby::Registration& game);
    // True when the datagram came from the lobby and was taken here.
    bool take(const ENetAddress& from, const std::uint8_t* data, std::size_t size);
    void withdraw(ENetSocket socket);
    // A change to tell the player, once: listed, refused, or nothing new.
    bool takeNews(std::string& text);
    // A joiner the lobby introduced, taken once.
    bool takeIntroduction(lobby::Introduction& introduction);
    const ENetAddress& address() const { return lobbyAddress; }

private:
    void sendTo(ENetSocket socket, const lobby::Body& body);

    ENetAddress lobbyAddress{};
    std::string lobbyText;
    bool isAimed = false;
    std::uint64_t cookie = 0;
    std::uint32_t nonce = 0;
    bool due = true;
    bool listed = false;
    Clock::time_point lastSent{};
    int lastRoundTripMs = 0;
    std::string news;
    std::array<lobby::Introduction, 4> introductions{};
    int introductionCount = 0;
};

}  // namespace net
