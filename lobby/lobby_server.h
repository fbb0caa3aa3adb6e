#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "lobby/address_cookie.h"
#include "net/lobby_protocol.h"
#include "lobby/rate_bucket.h"

namespace lobby {

struct ServerLimits {
    int maxGames = 16384;
    int maxAddresses = 65536;     // senders remembered for their limits at once
    int gamesPerAddress = 8;      // several hosts behind one router
    double registrationsPerSecond = 2.0;  // registering and refreshing, per address
    double registrationBurst = 16.0;
    double queriesPerSecond = 5.0;  // challenges count as the kind they answer
    double queryBurst = 20.0;
    double introductionsPerSecond = 1.0;
    double introductionBurst = 4.0;
};

struct Outgoing {
    Endpoint to;
    PacketWriter packet;
};

// The meeting point's state and rules, without a socket: each datagram in gives the datagrams to send back.
// Nothing grows beyond the limits, whatever arrives.
class LobbyServer {
public:
    static constexpr double expirySeconds = 10.0;  // a game not refreshed for this long is gone
    static constexpr double idleAddressSeconds = 60.0;

    LobbyServer(std::uint64_t key0, std::uint64_t key1, ServerLimits limits = {});

    void receive(const Endpoint& from, const std::uint8_t* data, std::size_t size, double now,
                 std::vector<Outgoing>& out);
    // Forgets the games past their time and the idle senders.
    void expire(double now);

    int gameCount() const { return static_cast<int>(games.size()); }
    int addressCount() const { return static_cast<int>(addresses.size()); }
    // The cookie a sender gets in its challenge (for the tests and the benchmark).
    std::uint64_t cookieFor(const Endpoint& endpoint, double now) const { return cookies.current(endpoint, now); }

private:
    struct Game {
        Endpoint owner;
        std::uint32_t id = 0;
        std::uint32_t ownerNonce = 0;
        Registration registration;
        double refreshed = 0.0;
    };
    struct AddressRecord {
        RateBucket registrations;
        RateBucket queries;
        RateBucket introductions;
        int games = 0;
        double lastSeen = 0.0;
    };

    AddressRecord* recordFor(std::uint32_t ip, double now);
    bool takeChallenge(AddressRecord& record, Kind kind, double now);
    void registerGame(const Endpoint& from, const Header& header, const Registration& registration, double now,
                      AddressRecord& record, std::vector<Outgoing>& out);
    void removeGame(const Endpoint& owner);
    void answerQuery(const Endpoint& from, const Header& header, const Query& query, std::vector<Outgoing>& out);
    void introduce(const Endpoint& from, const Header& header, const Introduce& introduce,
                   std::vector<Outgoing>& out);
    void forgetIdleAddresses(double now);

    AddressCookie cookies;
    ServerLimits limits;
    std::vector<Game> games;
    std::unordered_map<std::uint64_t, std::size_t> gameByOwner;
    std::unordered_map<std::uint32_t, std::size_t> gameById;
    std::unordered_map<std::uint32_t, AddressRecord> addresses;
    std::uint32_t nextId;
    double lastSweep = 0.0;
};

}  // namespace lobby
