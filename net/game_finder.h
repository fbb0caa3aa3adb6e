#pragma once

#include <enet/enet.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/discovery.h"
#include "net/enet_io.h"

// The games hosted on the local network at one port: a query broadcast every second, the answers kept
// while they keep coming.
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
    };

    GameFinder() = default;
    GameFinder(const GameFinder&) = delete;
    GameFinder& operator=(const GameFinder&) = delete;
    ~GameFinder();

    // False with the reason when no socket can be had.
    bool open(int port, std::string& error);
    // Sends the query when one is due, takes the answers waiting and forgets games gone quiet.
    void poll();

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
};
