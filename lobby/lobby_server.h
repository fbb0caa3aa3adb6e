#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "lobby/address_cookie.h"
#include "lobby/rate_bucket.h"
#include "lobby/relay_table.h"
#include "net/lobby_protocol.h"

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
    // Relay requests and the challenges of binds: a host of eight may need seven slots at once.
    double relayRequestsPerSecond = 4.0;
    double relayRequestBurst = 16.0;
    double relayBytesPerSecond = 65536.0;  // per pair, both ways together
    int relaySlotsPerAddress = 8;
};

struct Outgoing {
    Endpoint to;
    PacketWriter packet;
    int via = -1;  // the relay slot whose port sends it; -1 the lobby's own port
};

// The meeting point's state and rules, without a socket: each datagram in gives the datagrams to send back.
// Nothing grows beyond the limits, whatever arrives.
class LobbyServer {
public:
    static constexpr double expirySeconds = 10.0;  // a game not refreshed for this long is gone
    static constexpr double idleAddressSeconds = 60.0;

    // One relay slot per port given.
    LobbyServer(std::uint64_t key0, std::uint64_t key1, ServerLimits limits = {},
                std::vector<std::uint16_t> relayPorts = {});

    // A datagram on the lobby's own port.
    void receive(const Endpoint& from, const std::uint8_t* data, std::size_t size, double now,
                 std::vector<Outgoing>& out);
    // A datagram on relay slot `slot`'s port: the lobby's answers go to `out`; the address to send the
    // datagram on to, unchanged from that port, when it is a bound side's.
    std::optional<Endpoint> receiveOnRelay(int slot, const Endpoint& from, const std::uint8_t* data,
                                           std::size_t size, double now, std::vector<Outgoing>& out);
    // Forgets the games past their time, the idle senders and the idle relay slots.
    void expire(double now);
    const RelayTable& relays() const { return relayTable; }
    void takeEndedRelays(std::vector<RelayTable::Ended>& out) { relayTable.takeEnded(out); }

    int gameCount() const { return static_cast<int>(games.size()); }
    int addressCount() const { return static_cast<int>(addresses.size()); }
    // The cookie a sender gets in its challenge (for the tests and the benchmark).
    std::uint64_t cookieFor(const Endpoint& endpoint, double now) const { return cookies.current(endpoint, now); }
    // The token an introduction hands that side of the pair.
    std::uint64_t relayTokenFor(const Endpoint& host, const Endpoint& joiner, RelayTable::Side side,
                                double now) const;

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
        RateBucket relayRequests;
        int games = 0;
        double lastSeen = 0.0;
    };

    AddressRecord* recordFor(std::uint32_t ip, double now);
    bool takeChallenge(AddressRecord& record, Kind kind, double now);
    void registerGame(const Endpoint& from, const Header& header, const Registration& registration, double now,
                      AddressRecord& record, std::vector<Outgoing>& out);
    void removeGame(const Endpoint& owner);
    void answerQuery(const Endpoint& from, const Header& header, const Query& query, std::vector<Outgoing>& out);
    void introduce(const Endpoint& from, const Header& header, const Introduce& introduce, double now,
                   std::vector<Outgoing>& out);
    void requestRelay(const Endpoint& from, const Header& header, const RelayRequest& request, double now,
                      std::vector<Outgoing>& out);
    void bindRelay(int slot, const Endpoint& from, const Header& header, const RelayBind& bind, double now,
                   std::vector<Outgoing>& out);
    std::uint64_t relayToken(const Endpoint& host, const Endpoint& joiner, RelayTable::Side side,
                             std::uint64_t window) const;
    // The side of the pair this token was handed to, in this window or the one before.
    std::optional<RelayTable::Side> sideOfToken(const Endpoint& host, const Endpoint& joiner, std::uint64_t token,
                                                double now) const;
    void forgetIdleAddresses(double now);

    AddressCookie cookies;
    std::uint64_t tokenKey0;
    std::uint64_t tokenKey1;
    ServerLimits limits;
    RelayTable relayTable;
    std::vector<Game> games;
    std::unordered_map<std::uint64_t, std::size_t> gameByOwner;
    std::unordered_map<std::uint32_t, std::size_t> gameById;
    std::unordered_map<std::uint32_t, AddressRecord> addresses;
    std::uint32_t nextId;
    double lastSweep = 0.0;
};

}  // namespace lobby
