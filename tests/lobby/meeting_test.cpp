// Meeting through the lobby, in memory: the real server, a joiner's lobby client and a host's hole punch,
// with home routers of the tests' own between them that translate addresses and let in only answers. The
// world runs on its own clock, so nothing here waits.
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "lobby/lobby_server.h"
#include "net/hole_punch.h"
#include "net/lobby_client.h"

namespace {

using namespace lobby;

// A home router: its machines' packets leave from its public address, and from outside only answers come
// in, from exactly the address and port that was sent to.
struct Router {
    Router(std::uint32_t ip, bool newPorts = false) : publicIp(ip), newPortPerDestination(newPorts) {}
    std::uint32_t publicIp = 0;
    bool newPortPerDestination = false;
    struct Mapping {
        Endpoint inside;
        Endpoint remote;
        std::uint16_t port = 0;
    };
    std::vector<Mapping> mappings;
    std::uint16_t nextPort = 40000;

    Endpoint out(const Endpoint& inside, const Endpoint& remote) {
        for (const Mapping& m : mappings) {
            if (m.inside == inside && m.remote == remote) return {publicIp, m.port};
        }
        std::uint16_t port = inside.port;
        if (newPortPerDestination) {
            port = nextPort++;
        } else {
            for (const Mapping& m : mappings) {
                if (m.inside == inside) port = m.port;
            }
        }
        mappings.push_back({inside, remote, port});
        return {publicIp, port};
    }
    std::optional<Endpoint> in(const Endpoint& to, const Endpoint& from) const {
        for (const Mapping& m : mappings) {
            if (m.port == to.port && m.remote == from) return m.inside;
        }
        return std::nullopt;
    }
};

// A host that registers its game and punches to whoever the lobby introduces.
struct HostSide {
    Registration game;
    std::uint32_t nonce = 77;
    std::uint64_t cookie = 0;
    bool registered = false;
    double lastSent = -1.0;
    net::HolePunch punch;

    void service(const Endpoint& lobbyAt, double now, std::vector<net::Datagram>& out) {
        if (!registered && (lastSent < 0.0 || now - lastSent >= 1.0)) {
            Message m;
            m.header = {Kind::registration, nonce, cookie};
            m.body = game;
            out.push_back({lobbyAt, write(m)});
            lastSent = now;
        }
        punch.service(now, out);
    }
    void take(const Endpoint& from, const Endpoint& lobbyAt, const PacketWriter& packet, double now,
              std::vector<net::Datagram>& out) {
        const std::optional<Message> m = read(packet.data(), packet.size());
        if (!m) return;
        if (!(from == lobbyAt)) {
            punch.take(from, *m, out);
            return;
        }
        if (std::holds_alternative<Challenge>(m->body)) {
            cookie = m->header.cookie;
            lastSent = -1.0;
        } else if (std::holds_alternative<Registered>(m->body)) {
            registered = true;
        } else if (const auto* introduction = std::get_if<Introduction>(&m->body)) {
            punch.begin(*introduction, true, now);
        }
    }
};

constexpr std::uint32_t lobbyIp = 0x0a7100cb;  // 203.0.113.10
const Endpoint lobbyAt{lobbyIp, 27950};

// The lobby, a host and a joiner, each machine behind a router or on the internet itself; machines behind
// the same router reach each other on their home network, not through its public address.
struct World {
    LobbyServer server{0x1234, 0x5678};
    std::vector<Router> routers;
    struct Machine {
        Endpoint inside;
        int router = -1;  // -1: on the internet
    };
    Machine hostMachine;
    Machine joinMachine;
    HostSide host;
    net::LobbyClient joiner;
    double now = 0.0;
    int punchesDropped = 0;
    int sentByJoiner = 0;

    struct InFlight {
        Endpoint from;
        int fromMachine;  // 0 host, 1 joiner, 2 lobby
        Endpoint to;
        PacketWriter packet;
    };

    const Machine& machine(int which) const { return which == 0 ? hostMachine : joinMachine; }

    // Where a datagram lands and from what address it arrives there: 0 host, 1 joiner, 2 lobby, -1 lost.
    int route(int fromMachine, const Endpoint& from, const Endpoint& to, Endpoint& seenFrom) {
        seenFrom = from;
        const int fromRouter = fromMachine == 2 ? -1 : machine(fromMachine).router;
        for (int m = 0; m < 2; ++m) {
            if (fromRouter >= 0 && machine(m).router == fromRouter && machine(m).inside == to) return m;
        }
        if (fromRouter >= 0) {
            if (to.ip == routers[fromRouter].publicIp) return -1;  // no way back in through its own front
            seenFrom = routers[fromRouter].out(from, to);
        }
        if (to == lobbyAt) return 2;
        for (int m = 0; m < 2; ++m) {
            if (machine(m).router < 0 && machine(m).inside == to) return m;
        }
        for (std::size_t r = 0; r < routers.size(); ++r) {
            if (routers[r].publicIp != to.ip) continue;
            const std::optional<Endpoint> inside = routers[r].in(to, seenFrom);
            for (int m = 0; m < 2 && inside; ++m) {
                if (machine(m).router == static_cast<int>(r) && machine(m).inside == *inside) return m;
            }
        }
        return -1;
    }

    void deliver(std::deque<InFlight>& flying) {
        for (int hops = 0; hops < 1000 && !flying.empty(); ++hops) {
            InFlight d = flying.front();
            flying.pop_front();
            sentByJoiner += d.fromMachine == 1;
            Endpoint seenFrom;
            const int to = route(d.fromMachine, d.from, d.to, seenFrom);
            std::vector<net::Datagram> answers;
            if (to == 2) {
                std::vector<Outgoing> out;
                server.receive(seenFrom, d.packet.data(), d.packet.size(), now, out);
                for (const Outgoing& o : out) flying.push_back({lobbyAt, 2, o.to, o.packet});
            } else if (to == 0) {
                host.take(seenFrom, lobbyAt, d.packet, now, answers);
            } else if (to == 1) {
                joiner.take(seenFrom, d.packet.data(), d.packet.size(), now, answers);
            } else {
                ++punchesDropped;
            }
            for (const net::Datagram& a : answers) flying.push_back({machine(to).inside, to, a.to, a.packet});
        }
    }

    // Runs the world in steps of 10 ms until both have met or the time is up.
    void run(double seconds) {
        for (; now < seconds; now += 0.01) {
            std::deque<InFlight> flying;
            std::vector<net::Datagram> out;
            host.service(lobbyAt, now, out);
            for (const net::Datagram& d : out) flying.push_back({hostMachine.inside, 0, d.to, d.packet});
            out.clear();
            joiner.service(now, out);
            for (const net::Datagram& d : out) flying.push_back({joinMachine.inside, 1, d.to, d.packet});
            deliver(flying);
            if (joiner.listed && !joiner.meeting() && joiner.gameCount > 0)
                joiner.meet(joiner.games[0].id, joinMachine.inside);
            if (host.punch.met() && joiner.holePunch().met()) return;
        }
    }

    Endpoint publicOf(const Machine& m) const {
        return m.router < 0 ? m.inside : Endpoint{routers[m.router].publicIp, m.inside.port};
    }
};

Registration alpha(const Endpoint& local) {
    Registration r;
    r.name = "alpha";
    r.level = "plateau";
    r.freePlaces = 1;
    r.version = "1.0";
    r.local = local;
    return r;
}

}  // namespace

TEST(Meeting, BothSidesFindTheWayThroughTheirRoutersOrGiveUp) {
    // Both homes are 192.168.1.0/24, the machine at .2 in each, as two homes often are.
    const Endpoint homeHost{0x0201a8c0, 27960};
    const Endpoint homeJoiner{0x0201a8c0, 27960};
    const Endpoint neighbour{0x0301a8c0, 41000};
    struct Case {
        const char* what;
        std::vector<Router> routers;
        World::Machine host;
        World::Machine joiner;
        bool meet;
        bool overLan;  // they meet at the addresses they reported
    };
    const std::vector<Case> cases = {
        {"routers that keep a machine's port", {{0x010071cb}, {0x020071cb}}, {homeHost, 0}, {homeJoiner, 1}, true, false},
        {"the joiner on an open address", {{0x010071cb}}, {homeHost, 0}, {{0x030071cb, 5000}, -1}, true, false},
        {"two machines behind one router", {{0x010071cb}}, {homeHost, 0}, {neighbour, 0}, true, true},
        {"routers that give every destination a new port", {{0x010071cb, true}, {0x020071cb, true}},
         {homeHost, 0}, {homeJoiner, 1}, false, false},
    };
    for (const Case& c : cases) {
        World w;
        w.routers = c.routers;
        w.hostMachine = c.host;
        w.joinMachine = c.joiner;
        w.host.game = alpha(c.host.inside);
        w.joiner.aim(lobbyAt, "1.0");
        w.joiner.list(0.0);
        w.run(net::HolePunch::giveUpSeconds + 3.0);
        ASSERT_TRUE(w.joiner.introduced()) << c.what;
        EXPECT_EQ(w.joiner.holePunch().met(), c.meet) << c.what;
        EXPECT_EQ(w.host.punch.met(), c.meet) << c.what;
        if (!c.meet) {
            EXPECT_TRUE(w.joiner.holePunch().gaveUp(w.now)) << c.what;
            EXPECT_TRUE(w.host.punch.gaveUp(w.now)) << c.what;
            continue;
        }
        const Endpoint hostSeen = c.overLan ? c.host.inside : w.publicOf(c.host);
        EXPECT_EQ(w.joiner.holePunch().path(), hostSeen) << c.what;
        EXPECT_TRUE(w.host.punch.expects(c.overLan ? c.joiner.inside : w.publicOf(c.joiner))) << c.what;
        // Found within a few rounds of punches, not at the end of the time.
        EXPECT_LT(w.now - w.joiner.holePunch().startedAt(), 0.5) << c.what;
    }
}

TEST(Meeting, APunchIsAnsweredOnlyForThePairAndNoLargerThanItCame) {
    Introduction introduction{1, {0x01010101, 1000}, {0x0201a8c0, 1000}};
    introduction.punchToken = 0xfeed;
    net::HolePunch host;
    host.begin(introduction, true, 0.0);
    const Endpoint joiner{0x01010101, 1000};
    auto encode = [](Body body) {
        Message m;
        m.body = std::move(body);
        return m;
    };
    std::vector<net::Datagram> out;
    // Another pair's token, or the host's own punch heard back (it reached itself at the reported address).
    EXPECT_FALSE(host.take(joiner, encode(Punch{0xbeef, false}), out));
    EXPECT_FALSE(host.take(joiner, encode(Punch{0xfeed, true}), out));
    EXPECT_FALSE(host.take(joiner, encode(Query{"1.0", 0}), out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(host.met());

    ASSERT_TRUE(host.take(joiner, encode(Punch{0xfeed, false}), out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].to, joiner);
    EXPECT_LE(out[0].packet.size(), write(encode(Punch{0xfeed, false})).size());
    EXPECT_TRUE(host.met());
    // Met, it stops punching but answers every punch, in case its answer was lost.
    out.clear();
    host.service(1.0, out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(host.take(joiner, encode(Punch{0xfeed, false}), out));
    EXPECT_EQ(out.size(), 1u);
}

TEST(LobbyClient, ListsEveryPageUpToItsCapacityAndSaysWhyAMeetingIsRefused) {
    for (const int registered : {0, 7, 20}) {
        World w;
        for (int g = 0; g < registered; ++g) {
            // Straight to the server, each host from an address of its own.
            const Endpoint owner{0x0a000000u + static_cast<std::uint32_t>(g), 27960};
            Message m;
            m.header = {Kind::registration, 1, w.server.cookieFor(owner, 0.0)};
            Registration r = alpha(owner);
            r.name = "game " + std::to_string(g);
            r.freePlaces = g == 0 ? 0 : 1;
            r.roundTripMs = 40 + g;
            m.body = r;
            std::vector<Outgoing> ignored;
            const PacketWriter bytes = write(m);
            w.server.receive(owner, bytes.data(), bytes.size(), 0.0, ignored);
        }
        w.joinMachine = {{0x030071cb, 5000}, -1};
        w.hostMachine = {{0x040071cb, 5000}, -1};
        w.host.registered = true;  // this world's host stays quiet
        w.joiner.aim(lobbyAt, "1.0");
        w.joiner.list(0.0);
        for (; w.now < 0.5 && !w.joiner.listed; w.now += 0.01) {
            std::vector<net::Datagram> out;
            w.joiner.service(w.now, out);
            std::deque<World::InFlight> flying;
            for (const net::Datagram& d : out) flying.push_back({w.joinMachine.inside, 1, d.to, d.packet});
            w.deliver(flying);
        }
        ASSERT_TRUE(w.joiner.listed) << registered;
        EXPECT_EQ(w.joiner.gamesListed, registered);
        EXPECT_EQ(w.joiner.gameCount, std::min(registered, net::LobbyClient::capacity));
        for (int i = 0; i < w.joiner.gameCount; ++i) {
            for (int k = 0; k < i; ++k) EXPECT_NE(w.joiner.games[i].id, w.joiner.games[k].id) << registered;
            // Each with its host's round trip to the lobby, for the join list to add this machine's to.
            EXPECT_EQ(w.joiner.games[i].roundTripMs, 40 + std::stoi(w.joiner.games[i].name.substr(5))) << registered;
        }
        if (registered == 0) continue;

        // The full game, and one gone: refused with the reason, and asked no more.
        for (const auto& [id, reason] : {std::pair{w.joiner.games[0].id, "no free place"},
                                         std::pair{0xdeadu, "no longer listed"}}) {
            net::LobbyClient asking;
            asking.aim(lobbyAt, "1.0");
            w.joiner = asking;
            w.joiner.meet(id, w.joinMachine.inside);
            const double until = w.now + 2.5;
            const int before = w.sentByJoiner;
            for (; w.now < until; w.now += 0.01) {
                std::vector<net::Datagram> out;
                w.joiner.service(w.now, out);
                std::deque<World::InFlight> flying;
                for (const net::Datagram& d : out) flying.push_back({w.joinMachine.inside, 1, d.to, d.packet});
                w.deliver(flying);
            }
            EXPECT_NE(w.joiner.refusal.find(reason), std::string::npos) << w.joiner.refusal;
            // The question, and again with the cookie after the challenge.
            EXPECT_EQ(w.sentByJoiner - before, 2);
        }
    }
}
