// Both sides' ways through the relay against the lobby server itself, without sockets: every datagram goes
// through a small exchange that can lose some, and the clock is the test's, so nothing here waits.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lobby/lobby_server.h"
#include "net/relay_way.h"

namespace {

using namespace lobby;

constexpr Endpoint lobbyAt{0x0a00640a, 27950};
constexpr std::uint16_t relayPort = 27970;
constexpr Endpoint host{0x02006433, 27960};
constexpr Endpoint joiner{0x03006433, 40000};
// Routers that give every destination another port: each side's address towards the relay port.
constexpr Endpoint hostTowardRelay{0x02006433, 51000};
constexpr Endpoint joinerTowardRelay{0x03006433, 52000};

struct Side {
    Endpoint atLobby;
    Endpoint atRelay;
    net::RelayWay way;
    std::vector<net::Datagram> out;
};

// The lobby and both sides, with the introduction done and each side's token known.
struct Exchange {
    explicit Exchange(int relaySlots = 1)
        : server(0x77, 0x88, ServerLimits{}, std::vector<std::uint16_t>(static_cast<std::size_t>(relaySlots), relayPort)) {}

    LobbyServer server;
    double now = 500.0;
    Side hostSide{host, hostTowardRelay, {}, {}};
    Side joinerSide{joiner, joinerTowardRelay, {}, {}};
    std::function<bool(int)> lose = [](int) { return false; };  // by the number of the datagram
    int sent = 0;

    std::uint64_t tokenOf(const Side& side) const {
        const RelayTable::Side which = &side == &hostSide ? RelayTable::Side::host : RelayTable::Side::joiner;
        return server.relayTokenFor(host, joiner, which, now);
    }

    void deliverToServer(Side& side, const net::Datagram& d) {
        std::vector<Outgoing> answers;
        if (d.to == lobbyAt) {
            server.receive(side.atLobby, d.packet.data(), d.packet.size(), now, answers);
        } else {
            ASSERT_EQ(d.to.ip, lobbyAt.ip);
            ASSERT_EQ(d.to.port, relayPort);
            server.receiveOnRelay(0, side.atRelay, d.packet.data(), d.packet.size(), now, answers);
        }
        for (const Outgoing& o : answers) {
            if (lose(sent++)) continue;
            Side& to = o.to == host || o.to == hostTowardRelay ? hostSide : joinerSide;
            const Endpoint from = o.via < 0 ? lobbyAt : Endpoint{lobbyAt.ip, relayPort};
            const std::optional<Message> m = read(o.packet.data(), o.packet.size());
            ASSERT_TRUE(m);
            EXPECT_TRUE(to.way.take(from, *m, now, to.out));
        }
    }

    // A tenth of a second of both sides' services and the lobby's answers.
    void step() {
        now += 0.1;
        for (Side* side : {&hostSide, &joinerSide}) side->way.service(now, side->out);
        for (int round = 0; round < 4; ++round) {
            for (Side* side : {&hostSide, &joinerSide}) {
                std::vector<net::Datagram> out;
                out.swap(side->out);
                for (const net::Datagram& d : out) {
                    if (!lose(sent++)) deliverToServer(*side, d);
                }
            }
        }
    }

    void begin() {
        hostSide.way.begin(lobbyAt, tokenOf(hostSide), joiner, now);
        joinerSide.way.begin(lobbyAt, tokenOf(joinerSide), host, now);
    }
};

}  // namespace

TEST(RelayWay, BothSidesAreReadyAtTheRelayPortEvenWhenDatagramsAreLost) {
    struct Case {
        const char* what;
        std::function<bool(int)> lose;
    };
    const std::vector<Case> cases = {
        {"nothing lost", [](int) { return false; }},
        {"half the datagrams lost, at random", [](int n) { return ((static_cast<std::uint32_t>(n) * 2654435761u) >> 20) & 1; }},
        {"the first ten lost", [](int n) { return n < 10; }},
    };
    for (const Case& c : cases) {
        Exchange x;
        x.lose = c.lose;
        x.begin();
        for (int i = 0; i < 100 && !(x.hostSide.way.ready() && x.joinerSide.way.ready()); ++i) x.step();
        ASSERT_TRUE(x.hostSide.way.ready()) << c.what;
        ASSERT_TRUE(x.joinerSide.way.ready()) << c.what;
        EXPECT_EQ(x.hostSide.way.relayAddress(), (Endpoint{lobbyAt.ip, relayPort})) << c.what;
        EXPECT_TRUE(x.joinerSide.way.throughRelay({lobbyAt.ip, relayPort})) << c.what;
        EXPECT_FALSE(x.joinerSide.way.throughRelay(lobbyAt)) << c.what;
        // The lobby sends each side's datagrams to where the other bound from.
        const std::uint8_t enet[] = {0x80, 1, 2, 3};
        std::vector<Outgoing> none;
        EXPECT_EQ(x.server.receiveOnRelay(0, joinerTowardRelay, enet, sizeof enet, x.now, none),
                  std::optional<Endpoint>(hostTowardRelay)) << c.what;
        // Ending it frees the slot (the end goes once: should it be lost, the slot's idle time ends it).
        x.lose = [](int) { return false; };
        x.joinerSide.way.end(x.joinerSide.out);
        x.step();
        EXPECT_EQ(x.server.relays().liveCount(), 0) << c.what;
    }
}

TEST(RelayWay, GivesUpWithTheReasonWhenTheLobbyWillNotRelay) {
    struct Case {
        const char* what;
        int slots;
        bool forgedToken;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a lobby without a relay", 0, false, "the lobby's relay is full"},
        {"a token the lobby never gave", 1, true, "the lobby would not relay this machine"},
    };
    for (const Case& c : cases) {
        Exchange x(c.slots);
        x.joinerSide.way.begin(lobbyAt, c.forgedToken ? 12345 : x.tokenOf(x.joinerSide), host, x.now);
        for (int i = 0; i < 10; ++i) x.step();
        EXPECT_FALSE(x.joinerSide.way.ready()) << c.what;
        EXPECT_TRUE(x.joinerSide.way.gaveUp(x.now)) << c.what;
        EXPECT_EQ(x.joinerSide.way.refusal(), c.reason) << c.what;
    }
    // A lobby that never answers (an older one, or gone): the way gives up in its time, with no reason.
    net::RelayWay silent;
    std::vector<net::Datagram> out;
    silent.begin(lobbyAt, 1, host, 0.0);
    int asked = 0;
    for (double t = 0.0; t < net::RelayWay::giveUpSeconds + 1; t += 0.05) {
        silent.service(t, out);
        asked += static_cast<int>(out.size());
        out.clear();
    }
    EXPECT_TRUE(silent.gaveUp(net::RelayWay::giveUpSeconds + 1));
    EXPECT_TRUE(silent.refusal().empty());
    EXPECT_LE(asked, net::RelayWay::giveUpSeconds / net::RelayWay::retrySeconds + 1) << "asked no faster than its retry";
}
