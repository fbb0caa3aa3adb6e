#pragma once

#include <enet/enet.h>

#include <array>
#include <cstdint>
#include <string>
#include <optional>
#include <vector>

#include "net/discovery.h"
#include "net/enet_io.h"
#include "net/lobby_client.h"

// The games hosted on the local network at one port: a query broadcast every second, the answers kept
// while they keep coming. With a lobby set, also the games listed there, asked from the same socket.
class GameFinder {
public:
    static constexpr int capacity = 16;
    static constexpr double querySeconds = 1.0;
    static constexpr double forgetSeconds = 3.5;  // three queries unanswered: the game has gone

    struct Found {
        std::string address;  // "HOST:PORT", to join
        net::GameAnswer answer;
        net::Clock::time_point heard{};
        bool here = false;  // hosted on this machine, which answers at loopback and at its own addresses
        double roundTrip = 0.0;  // from the query to the answer, in seconds
    };

    GameFinder() = default;
    GameFinder(const GameFinder&) = delete;
    GameFinder& operator=(const GameFinder&) = delete;
    ~GameFinder();

    // False with the reason when no socket can be had.
    bool open(int port, std::string& error);
    // Lists the games of a lobby ("HOST:PORT") as well; false with the reason when it names no address.
    bool aimAtLobby(const std::string& hostAndPort, std::string& error);
    // Sends the query when one is due, takes the answers waiting and forgets games gone quiet.
    void poll();
    // The lobby's listing, or nothing when no lobby is set.
    const net::LobbyClient* lobby() const { return lobbyClient ? &*lobbyClient : nullptr; }
    // The round trip of a game listed at the lobby: this machine's to the lobby and its host's, which
    // is the way through the lobby, and seldom shorter than the direct one.
    double roundTripThroughLobby(const lobby::ListedGame& listed) const;

    std::array<Found, capacity> found{};
    int count = 0;

private:
    void sendQuery();
    void receiveAnswers();
    void take(const ENetAddress& from, const net::GameAnswer& answer);
    void forgetQuiet();

    ENetSocket socket = ENET_SOCKET_NULL;
    std::vector<std::string> ownAddresses;  // a game hosted here answers from these and from loopback
    int port = 0;
    std::uint32_t nonce = 0;
    net::Clock::time_point lastQuery{};
    bool queried = false;
    std::optional<net::LobbyClient> lobbyClient;
    std::vector<net::Datagram> outgoing;
};
