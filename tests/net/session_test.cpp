// A host and a joiner in one process, on 127.0.0.1: the lobby, the relay and the drops. Every wait is a
// bounded loop.
#include <gtest/gtest.h>

#include <enet/enet.h>

#include <atomic>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "net/match_link.h"
#include "net/net_host.h"
#include "net/match_link.h"
#include "net/net_join.h"

namespace {

// Both configs below use these same values, so a joiner is let in unless a test changes its config
// on purpose.
constexpr int skins = 10;
constexpr int levels = 3;
constexpr std::uint64_t content = 0x5eed;

// Port 0 lets the system pick a free port, which the test reads back with port() after opening.
// The human limit includes the host itself: with 2, one joiner fits.
HostConfig hostConfig(int port, int humanLimit = 4) {
    HostConfig config;
    config.bind = "127.0.0.1";
    config.port = port;
    config.humanLimit = humanLimit;
    config.ownSkin = 3;
    config.content.whole = content;
    config.limits = {skins, levels};
    return config;
}

// The default skin 5 differs from the host's 3, so a lobby that mixes up the two slots shows. The
// wait for a missing host keeps its default; only a test that starts the joiner first raises it.
JoinConfig joinConfig(int port, int skin = 5) {
    JoinConfig config;
    config.name = "joiner";
    config.address = "127.0.0.1:" + std::to_string(port);
    config.skin = skin;
    config.content.whole = content;
    config.limits = {skins, levels};
    return config;
}

// Services both ends until the condition holds; false after about two seconds.
bool serviceUntil(NetHost& host, NetJoin* joiner, const std::function<bool()>& done) {
    // With a joiner a round waits up to 1 + 4 ms, so 400 rounds come to two seconds; without one
    // the host's own waits add up to only 0.4 s. The condition is asked before each round and once
    // more after the last, so what the last round brought still counts. It may do work of its own,
    // such as pumping raw clients.
    for (int round = 0; round < 400; ++round) {
        if (done()) return true;
        host.serviceLobby(1);
        if (joiner) joiner->serviceLobby(4);
    }
    return done();
}

// Taking a notice removes it from the host. A test that looks for one over several calls must
// therefore add up the results, or it loses what an earlier call returned.
std::string allNotices(NetHost& host) {
    std::string all, one;
    while (host.takeNotice(one)) all += one + "\n";
    return all;
}

// A raw ENet client that says whatever bytes it is given.
class RawClient {
public:
    // from: the loopback address it connects from, as another machine would (the system's choice by default).
    explicit RawClient(int port, const char* from = nullptr) {
        // ENet has to be started before any other call to it, and a raw client may be the first to
        // need it.
        net::startEnet();
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = static_cast<enet_uint16>(port);
        // Port 0 gives each client a port of its own, so many can connect from one address.
        ENetAddress local{ENET_HOST_ANY, 0};
        if (from) enet_address_set_host_ip(&local, from);
        host.reset(enet_host_create(&local, 1, net::channelCount, 0, 0));
        // This only begins the connection. The handshake goes on while both ends are serviced,
        // which is what connected() does.
        peer = enet_host_connect(host.get(), &address, net::channelCount, 0);
    }
    // Both ends live in one thread, so the server is serviced between looks at the client's
    // events; otherwise the handshake could not finish. True means that the client has seen the
    // connection, which the server may notice a little later.
    bool connected(NetHost& server) {
        bool up = false;
        serviceUntil(server, nullptr, [&] {
            ENetEvent event;
            while (enet_host_service(host.get(), &event, 1) > 0) {
                if (event.type == ENET_EVENT_TYPE_CONNECT) up = true;
                if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            }
            return up;
        });
        return up;
    }
    // ENet copies the bytes into the packet, so the vector may go right after the call. The flush
    // sends the packet now instead of at the client's next service.
    void say(const std::vector<std::uint8_t>& bytes) {
        enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(host.get());
    }
    void say(const net::Message& message) {
        const PacketWriter out = net::writeMessage(message);
        say(std::vector<std::uint8_t>(out.data(), out.data() + out.size()));
    }
    // Keeps the connection alive without saying anything: servicing lets ENet acknowledge and
    // answer pings, and the zero timeout returns at once when nothing has come. A received packet
    // belongs to the receiver, who must destroy it.
    void pump() {
        ENetEvent event;
        while (enet_host_service(host.get(), &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
        }
    }

    // The peer is part of this host's memory: it is valid only while the host lives and is not
    // freed by itself.
    net::EnetHost host;
    ENetPeer* peer = nullptr;
};

// Each test gets a new fixture and so a newly opened host with an empty lobby. The port is known
// only after open(), hence the copy taken there.
class NetSession : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.open(hostConfig(0), error)) << error;
        port = host.port();
    }

    // The joiner in the lobby, the host's lobby listing it.
    void joinLobby(NetJoin& joiner, const JoinConfig& config) {
        // The ASSERT macros return from the function they stand in and need it to return void, so
        // a failure is reported through gtest and not by a result.
        std::string error;
        ASSERT_TRUE(joiner.connect(config, error)) << error;
        ASSERT_TRUE(serviceUntil(host, &joiner, [&] { return joiner.state() == NetJoin::State::lobby; }))
            << joiner.stopReason;
    }

    int port = 0;
    NetHost host;
};

}  // namespace

// The host holds slot 0 with skin 3 and the first joiner slot 1 with skin 5. The count of 2
// includes the host.
TEST_F(NetSession, TheLobbyListsEveryoneAndTheStartReachesTheJoiner) {
    NetJoin joiner;
    joinLobby(joiner, joinConfig(port, 5));
    EXPECT_EQ(host.humans(), 2);
    EXPECT_EQ(joiner.lobby().count, 2);
    EXPECT_EQ(joiner.lobby().yourSlot, 1);
    EXPECT_EQ(joiner.lobby().skins[0], 3);
    EXPECT_EQ(joiner.lobby().skins[1], 5);
    EXPECT_EQ(joiner.lobby().names[0], "player");
    EXPECT_EQ(joiner.lobby().names[1], "joiner");

    // The joiner's machine answers the pings on its own, as it would elsewhere.
    std::thread elsewhere([&] {
        // Ends once the start moves the joiner out of the lobby, or after 2000 rounds, so that
        // join() below returns even when no start arrives.
        for (int round = 0; round < 2000 && joiner.serviceLobby(1) == NetJoin::State::lobby; ++round) {
        }
    });
    // Only the level and the bots are set here. The number of humans, their skins and their names,
    // which the joiner reads at the end, are filled in by the host from its lobby.
    net::Start start;
    start.level = 2;
    start.bots = 1;
    start.botSkins[0] = 4;
    // The host gives the joiner no turn while it measures, so the answers have to come from the
    // other thread.
    const double roundTrip = host.measureRoundTrip();
    host.start(start);
    // Joined before the joiner is read below: until then the other thread is still changing it.
    elsewhere.join();
    // Frames of a second: a busy machine's loopback answers within one, where 11 ms were sometimes too few.
    EXPECT_EQ(inputDelayFor(roundTrip, 1.0), 0);
    ASSERT_EQ(joiner.state(), NetJoin::State::started) << joiner.stopReason;
    EXPECT_EQ(joiner.settings().level, 2);
    EXPECT_EQ(joiner.settings().humans, 2);
    EXPECT_EQ(joiner.settings().humanSkins[1], 5);
    EXPECT_EQ(joiner.settings().botSkins[0], 4);
    EXPECT_EQ(joiner.settings().humanNames[1], "joiner");
}

TEST(NetJoinWaiting, AJoinerStartedBeforeItsHostSaysSoAndJoinsOnceTheHostIsThere) {
    // A port free a moment ago, for a host that comes later.
    int port = 0;
    {
        NetHost probe;
        std::string error;
        ASSERT_TRUE(probe.open(hostConfig(0), error)) << error;
        port = probe.port();
        probe.close();
    }
    JoinConfig config = joinConfig(port);
    // Long enough to outlast the first failed try; the next test leaves this at its default and
    // sees the joiner end instead.
    config.waitSeconds = 30.0;
    NetJoin joiner;
    std::string error;
    // True although nobody listens on the port yet: connect() only begins the attempt, and its
    // outcome shows later in the state.
    ASSERT_TRUE(joiner.connect(config, error)) << error;
    // Past the first try's 5 seconds: it tries again instead of giving up.
    for (int round = 0; round < 700 && !joiner.waitingForHost(); ++round) joiner.serviceLobby(10);
    ASSERT_TRUE(joiner.waitingForHost()) << joiner.stopReason;
    // Waiting for a host is not a state of its own. The joiner stays in connecting, and
    // waitingForHost() tells the two apart.
    ASSERT_EQ(joiner.state(), NetJoin::State::connecting);

    NetHost host;
    ASSERT_TRUE(host.open(hostConfig(port), error)) << error;
    // Up to 1000 rounds of 1 + 4 ms, five seconds in all, because the host is found only when the
    // joiner's next try goes out.
    for (int round = 0; round < 1000 && joiner.state() == NetJoin::State::connecting; ++round) {
        host.serviceLobby(1);
        joiner.serviceLobby(4);
    }
    EXPECT_EQ(joiner.state(), NetJoin::State::lobby) << joiner.stopReason;
    EXPECT_FALSE(joiner.waitingForHost());
}

// The probe's port has just been given up, so nothing answers there. 800 rounds of 10 ms make 8
// seconds, more than the 5 a single try takes.
TEST(NetJoinWaiting, AJoinerThatWaitsForNobodyEndsNamingTheAddress) {
    NetHost probe;
    std::string error;
    ASSERT_TRUE(probe.open(hostConfig(0), error)) << error;
    const int port = probe.port();
    probe.close();
    NetJoin joiner;
    ASSERT_TRUE(joiner.connect(joinConfig(port), error)) << error;
    for (int round = 0; round < 800 && joiner.state() == NetJoin::State::connecting; ++round) joiner.serviceLobby(10);
    EXPECT_EQ(joiner.state(), NetJoin::State::ended);
    EXPECT_EQ(joiner.stopReason, "no host answered at 127.0.0.1:" + std::to_string(port));
}

// The joiner started, ready for frames.
void startMatch(NetHost& host, NetJoin& joiner, net::Start& start) {
    // The host sends the start first, then both are serviced in turn until the joiner has it. The
    // joiner must already be in the lobby.
    host.start(start);
    ASSERT_TRUE(serviceUntil(host, &joiner, [&] { return joiner.state() == NetJoin::State::started; }));
}

// The joiner hears the host until the match ends for it; false when it still goes on after two seconds.
bool untilEnded(NetJoin& joiner) {
    // Uses exchange(), the joiner's call during a match, and services nobody else: the host must
    // have sent its news already or run on another thread. The result is also false when the
    // joiner ends up over, still connected to the lobby.
    for (int round = 0; round < 2000 && joiner.exchange() == NetJoin::State::started; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return joiner.state() == NetJoin::State::ended;
}

// The host's first actions go unreliably, and pass its start when that was lost and is sent again: the
// joiner in the lobby lets them pass and starts when the start comes.
TEST(NetJoinStart, ActionsThatOvertakeTheStartAreLetPass) {
    // A bare ENet server stands in for the host here, because the test has to choose the order in
    // which the actions and the start leave.
    ASSERT_TRUE(net::startEnet());
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    // The zero port in the address lets the system choose one; ENet writes the chosen port back
    // into the host's address, where the joiner's config reads it.
    net::EnetHost server(enet_host_create(&address, 1, net::channelCount, 0, 0));
    ASSERT_TRUE(server);
    NetJoin joiner;
    std::string error;
    ASSERT_TRUE(joiner.connect(joinConfig(server->address.port), error)) << error;
    ENetPeer* peer = nullptr;
    // Remembers the one peer and answers what it says while connecting with a lobby. It looks at
    // the joiner's own state to know whether a lobby is still needed, which works only because
    // both run in this thread.
    auto serve = [&] {
        ENetEvent event;
        while (enet_host_service(server.get(), &event, 1) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) peer = event.peer;
            if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
            enet_packet_destroy(event.packet);
            // The hello: a lobby of two, this joiner the second.
            if (joiner.state() == NetJoin::State::connecting) {
                net::Lobby lobby;
                lobby.yourSlot = 1;
                lobby.count = 2;
                lobby.names = {"host", "joiner"};
                net::send(peer, lobby);
                enet_host_flush(server.get());
            }
        }
    };
    for (int round = 0; round < 500 && joiner.state() == NetJoin::State::connecting; ++round) {
        serve();
        joiner.serviceLobby(1);
    }
    ASSERT_EQ(joiner.state(), NetJoin::State::lobby) << joiner.stopReason;

    // One action of the host, sent before the start. The flush after each send puts the two into
    // separate datagrams in this order; queued together they could travel as one.
    net::Inputs first;
    first.humans = 2;
    first.known = {1, 0};
    first.of[0].count = 1;
    net::sendUnreliable(peer, first);
    enet_host_flush(server.get());
    // The number of humans and the names are given by hand, since no NetHost is there to fill them
    // in.
    net::Start start;
    start.humans = 2;
    start.humanNames = {"host", "joiner"};
    net::send(peer, start);
    enet_host_flush(server.get());
    for (int round = 0; round < 500 && joiner.state() == NetJoin::State::lobby; ++round) {
        serve();
        joiner.serviceLobby(1);
    }
    EXPECT_EQ(joiner.state(), NetJoin::State::started) << joiner.stopReason;
    joiner.leave();
}

TEST(InputDelay, GrowsWithTheRoundTripUpToTwoFrames) {
    struct Case {
        double roundTrip;
        int frames;
    };
    // At 90 frames a second a round trip of 0.02 s is 1.8 frames and needs no delay, 0.04 s is 3.6
    // frames and gives one, 0.1 s is 9 frames and gives two. Two is the ceiling, even for 5 s.
    const Case cases[] = {{0.0, 0}, {0.02, 0}, {0.04, 1}, {0.1, 2}, {0.2, 2}, {5.0, 2}};
    for (const Case& c : cases) EXPECT_EQ(inputDelayFor(c.roundTrip, 90.0), c.frames) << c.roundTrip;
}

// Followed during a match, the delay moves one frame at a time, after the round trip has stayed past the
// next step for a while: jitter, a spike or a round trip that wanders about an edge move nothing.
TEST(InputDelay, FollowsTheRoundTripWithoutFlapping) {
    // The round trip is a plain function of time, so each case is a repeatable curve. The last
    // four numbers are the delay at the end, how often it changed, and the least and greatest it
    // reached.
    struct Case {
        const char* what;
        double startRoundTrip;
        double (*roundTripAt)(double seconds);
        bool mayShorten;
        int frames, changes, lowest, highest;
    };
    // The jitter swings between 0.02 and 0.07 s from frame to frame, and the wandering one between
    // 0.021 and 0.045 s about once a second; neither may cause a change. Growing to 0.2 s takes
    // two changes, 0 to 1 to 2, not one jump. With mayShorten false the delay stays at 2 however
    // near the other machine comes.
    const Case cases[] = {
        {"steady and far", 0.1, [](double) { return 0.1; }, true, 2, 0, 2, 2},
        {"jitter across an edge", 0.0, [](double t) { return static_cast<int>(t * 90.0) % 2 ? 0.07 : 0.02; },
         true, 0, 0, 0, 0},
        {"wandering about an edge", 0.035, [](double t) { return 0.033 + 0.012 * std::sin(6.28 * t); },
         true, 1, 0, 1, 1},
        {"a spike", 0.0, [](double t) { return t > 2.0 && t < 2.3 ? 0.3 : 0.0; }, true, 0, 0, 0, 0},
        {"growing far", 0.0, [](double t) { return t < 1.0 ? 0.0 : 0.2; }, true, 2, 2, 0, 2},
        {"coming near", 0.2, [](double) { return 0.0; }, true, 0, 2, 0, 2},
        {"near, never a sample to let go", 0.2, [](double) { return 0.0; }, false, 2, 0, 2, 2},
    };
    for (const Case& c : cases) {
        InputDelay delay(c.startRoundTrip, 90.0);
        // Far enough before the start that a first change at any time passes the check for two
        // seconds between changes.
        double lastChange = -10.0;
        // 900 frames at 90 a second are ten seconds, enough for two changes at least two seconds
        // apart and for an unwanted third to show.
        for (int frame = 0; frame < 900; ++frame) {
            const double now = frame / 90.0;
            const int change = delay.follow(c.roundTripAt(now), now, c.mayShorten);
            if (change != 0) {
                EXPECT_GE(now - lastChange, 2.0) << c.what << ": changed again at " << now << " s";
                lastChange = now;
            }
        }
        EXPECT_EQ(delay.frames(), c.frames) << c.what;
        EXPECT_EQ(delay.changes(), c.changes) << c.what;
        EXPECT_EQ(delay.lowest(), c.lowest) << c.what;
        EXPECT_EQ(delay.highest(), c.highest) << c.what;
    }
}

TEST_F(NetSession, MachinesThatCannotJoinAreToldWhyAndTheHostSaysSo) {
    struct Case {
        const char* what;
        JoinConfig config;
        const char* joinerHears;
        const char* hostSays;
    };
    JoinConfig otherVersion = joinConfig(port);
    otherVersion.protocol = net::protocolVersion + 1;
    // Kept in a variable of its own because the case below stores only a pointer to its
    // characters, which must stay valid through the loop.
    const std::string otherProtocol = "(protocol " + std::to_string(otherVersion.protocol) + ")";
    // The whole differs, and so does the part for base/, which lets the refusal name that folder.
    JoinConfig otherContent = joinConfig(port);
    otherContent.content.whole = content + 1;
    otherContent.content.base = 1;
    const Case cases[] = {
        {"another protocol", otherVersion, "refused this machine: the host runs kelvo", otherProtocol.c_str()},
        {"another base/", otherContent, "the host's base/ differs from this machine's", "its base/ differs"},
    };
    for (const Case& c : cases) {
        NetJoin joiner;
        std::string error;
        ASSERT_TRUE(joiner.connect(c.config, error)) << error;
        // connect() succeeds even for a machine that will be refused. The refusal is the host's
        // answer to the hello, so it shows only after some servicing, as the state ended.
        ASSERT_TRUE(serviceUntil(host, &joiner, [&] { return joiner.state() == NetJoin::State::ended; })) << c.what;
        EXPECT_NE(joiner.stopReason.find(c.joinerHears), std::string::npos) << c.what << ": " << joiner.stopReason;
        // Taken afresh for each case, so a notice left by the first cannot satisfy the second.
        const std::string notices = allNotices(host);
        EXPECT_NE(notices.find(c.hostSays), std::string::npos) << c.what << ": " << notices;
        // Only the host is left: a refused machine must not go on holding a human's place.
        EXPECT_EQ(host.humans(), 1) << c.what;
    }
}

TEST_F(NetSession, AFullHostRefusesTheNextMachine) {
    NetHost small;
    std::string error;
    // A limit of 2 is used up by the host and the first joiner, so the second finds no place.
    ASSERT_TRUE(small.open(hostConfig(0, 2), error)) << error;
    const int smallPort = small.port();
    NetJoin first, second;
    ASSERT_TRUE(first.connect(joinConfig(smallPort), error));
    ASSERT_TRUE(serviceUntil(small, &first, [&] { return first.state() == NetJoin::State::lobby; }));
    ASSERT_TRUE(second.connect(joinConfig(smallPort), error));
    ASSERT_TRUE(serviceUntil(small, &second, [&] { return second.state() == NetJoin::State::ended; }));
    EXPECT_NE(second.stopReason.find("the host is full (2 humans)"), std::string::npos) << second.stopReason;
    EXPECT_EQ(small.humans(), 2);
}

TEST_F(NetSession, APeerThatSendsMalformedPacketsIsDropped) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> first;  // said right after connecting; then a hello and the second
        std::vector<std::uint8_t> second;
        const char* notice;
    };
    // A valid hello, built with the same protocol, version and content as the host's, so that only
    // the packet after it can be the reason for the drop.
    const PacketWriter hello = net::writeMessage(net::Hello{net::protocolVersion, gameVersion, content, 1});
    const std::vector<std::uint8_t> helloBytes(hello.data(), hello.data() + hello.size());
    // An empty second packet means that the first alone must get the client dropped.
    const Case cases[] = {
        {"garbage instead of hello", {0xff, 1, 2}, {}, "did not say hello first"},
        {"a lobby instead of hello", {3, 1, 0, 0}, {}, "did not say hello first"},
        {"garbage after hello", helloBytes, {6, 1, 2, 3}, "sent a malformed packet"},
        {"a host's message after hello", helloBytes, {10, 0, 0, 0, 0}, "sent a message only a host sends"},
        {"actions before the start", helloBytes, {5, 9, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "sent actions out of turn"},
    };
    for (const Case& c : cases) {
        RawClient client(port);
        ASSERT_TRUE(client.connected(host)) << c.what;
        client.say(c.first);
        if (!c.second.empty()) {
            // The second packet waits until the host counts two humans, that is, until it has
            // accepted the hello. Only then does the case test what it names.
            ASSERT_TRUE(serviceUntil(host, nullptr, [&] {
                client.pump();
                return host.humans() == 2;
            })) << c.what;
            client.say(c.second);
        }
        std::string notices;
        // Each round takes the new notices and adds them up. The result is not checked here,
        // because the EXPECT below fails with the text collected.
        serviceUntil(host, nullptr, [&] {
            client.pump();
            notices += allNotices(host);
            return notices.find(c.notice) != std::string::npos;
        });
        EXPECT_NE(notices.find(c.notice), std::string::npos) << c.what << ": " << notices;
        // The place has to be free again before the next case, which waits for exactly two humans
        // after its own hello.
        EXPECT_TRUE(serviceUntil(host, nullptr, [&] { return host.humans() == 1; })) << c.what;
    }
}

TEST_F(NetSession, OneAddressHoldsTwoConnectionsWaitingForAHelloAndNeverTheLastFreeSlot) {
    // Room for the host, one joiner, eight spectators and four more: thirteen slots.
    NetHost small;
    std::string error;
    ASSERT_TRUE(small.open(hostConfig(0, 2), error)) << error;
    // Holds the clients until the end of the test: their connections have to stay open to take up
    // slots.
    std::vector<std::unique_ptr<RawClient>> silent;
    std::string notices;
    // Adds clients that say nothing, then services them for about 50 ms, well within the second
    // the host waits for a hello. Notices pile up over all calls, so a later check also sees what
    // earlier ones caused.
    auto connectFrom = [&](std::vector<std::string> addresses) {
        for (const std::string& address : addresses) {
            silent.push_back(std::make_unique<RawClient>(small.port(), address.c_str()));
        }
        // The host hears of the connection after the client does: both are serviced a while.
        for (int round = 0; round < 50; ++round) {
            small.serviceLobby(1);
            for (auto& client : silent) client->pump();
        }
        notices += allNotices(small);
    };
    auto turnedAway = [&](const char* address) {
        return notices.find(std::string("turned away ") + address) != std::string::npos;
    };
    connectFrom({"127.0.0.2"});
    connectFrom({"127.0.0.2"});
    EXPECT_FALSE(turnedAway("127.0.0.2")) << notices;
    connectFrom({"127.0.0.2"});
    EXPECT_TRUE(turnedAway("127.0.0.2")) << "a third waiting connection of one address: " << notices;
    // Ten more of other addresses at once (each waits only a second for its hello).
    connectFrom({"127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6", "127.0.0.7", "127.0.0.8", "127.0.0.9",
                 "127.0.0.10", "127.0.0.11", "127.0.0.12"});
    // One slot is left, and a known address may not take it.
    connectFrom({"127.0.0.3"});
    // Two connections from the first address and ten from the others hold twelve of the thirteen
    // slots. This address has only one waiting, so it is the last free slot and not the limit of
    // two that turns it away.
    EXPECT_TRUE(turnedAway("127.0.0.3")) << notices;
    EXPECT_FALSE(turnedAway("127.0.0.4")) << notices;
    NetJoin joiner;
    ASSERT_TRUE(joiner.connect(joinConfig(small.port()), error)) << error;
    EXPECT_TRUE(serviceUntil(small, &joiner, [&] {
        for (auto& client : silent) client->pump();
        return joiner.state() == NetJoin::State::lobby;
    })) << joiner.stopReason;
}

TEST_F(NetSession, AJoinerTurnedAwayWhileItsAddressHasConnectionsWaitingTriesAgainAndGetsIn) {
    // Two silent connections of the joiner's own address, as machines behind one router connecting at once.
    RawClient first(port, "127.0.0.1"), second(port, "127.0.0.1");
    ASSERT_TRUE(first.connected(host));
    ASSERT_TRUE(second.connected(host));
    NetJoin joiner;
    std::string error, notices;
    ASSERT_TRUE(joiner.connect(joinConfig(port), error)) << error;
    // The silent ones go after a second; the joiner's next try gets in, well within its five.
    for (int round = 0; round < 1000 && joiner.state() == NetJoin::State::connecting; ++round) {
        host.serviceLobby(1);
        joiner.serviceLobby(1);
        first.pump();
        second.pump();
        notices += allNotices(host);
    }
    EXPECT_EQ(joiner.state(), NetJoin::State::lobby) << joiner.stopReason;
    // The two notices together show the path taken: the joiner was turned away first, and silent
    // connections were let go for want of a hello.
    EXPECT_NE(notices.find("turned away 127.0.0.1"), std::string::npos) << notices;
    EXPECT_NE(notices.find("it said no hello"), std::string::npos) << notices;
}

TEST_F(NetSession, AConnectionThatNeverSaysHelloIsLetGo) {
    RawClient client(port);
    ASSERT_TRUE(client.connected(host));
    std::string notices;
    // The host waits a second for a hello; this waits at most ten.
    for (int round = 0; round < 2000 && notices.find("it said no hello") == std::string::npos; ++round) {
        host.serviceLobby(5);
        client.pump();
        notices += allNotices(host);
    }
    EXPECT_NE(notices.find("it said no hello"), std::string::npos) << notices;
    // A connection counts as a human only after its hello, so the host is alone again.
    EXPECT_EQ(host.humans(), 1);
}

TEST_F(NetSession, EndingAndQuittingAreNamedRightOnTheJoiner) {
    struct Case {
        const char* what;
        void (*hostDoes)(NetHost& host);
        const char* joinerHears;
        NetJoin::State after;  // over: still in the host's lobby
    };
    // Quitting the match leaves the host's program and its lobby open, so the joiner is over but
    // still connected. Closing the host takes the connection with it, and the joiner is ended.
    const Case cases[] = {
        {"Escape on the host", [](NetHost& h) { MatchLink(h, 0.0).quit(); }, "the host ended the match",
         NetJoin::State::over},
        {"the host's program ends", [](NetHost& h) { h.close(); }, "the host quit", NetJoin::State::ended},
    };
    for (const Case& c : cases) {
        // A host for each case, in place of the fixture's, as the second case closes the one it is
        // given.
        NetHost host;
        std::string error;
        ASSERT_TRUE(host.open(hostConfig(0), error)) << error;
        NetJoin joiner;
        ASSERT_TRUE(joiner.connect(joinConfig(host.port()), error)) << error;
        ASSERT_TRUE(serviceUntil(host, &joiner, [&] { return joiner.state() == NetJoin::State::lobby; })) << c.what;
        net::Start start;
        startMatch(host, joiner, start);
        c.hostDoes(host);
        // The result is left unused: it is false for the first case, where the joiner rightly ends
        // as over. The state is compared below instead.
        untilEnded(joiner);
        EXPECT_EQ(joiner.state(), c.after) << c.what;
        EXPECT_EQ(joiner.stopReason, c.joinerHears) << c.what;
    }
}

TEST_F(NetSession, AJoinerTheHostDropsIsToldSo) {
    NetJoin joiner;
    joinLobby(joiner, joinConfig(port));
    net::Start start;
    startMatch(host, joiner, start);
    // A hash for a frame never checked: the host lets this machine go.
    joiner.sendHash(5, 1);
    // Atomic because this thread sets it while the hosting thread reads it.
    std::atomic<bool> told = false;
    // untilEnded() runs only the joiner, so the host needs a thread to receive the hash and send
    // its answer.
    std::thread hosting([&] {
        for (int round = 0; round < 3000 && !told; ++round) host.serviceLobby(1);
    });
    EXPECT_TRUE(untilEnded(joiner));
    // Set before the join, which would otherwise wait for all 3000 rounds.
    told = true;
    hosting.join();
    EXPECT_EQ(joiner.stopReason, "this machine was dropped: it sent a hash for a frame that was not checked");
}

TEST_F(NetSession, AfterAMatchTheLobbyWaitsForEveryoneToComeBackAndStartsAgain) {
    NetJoin joiner;
    joinLobby(joiner, joinConfig(port));
    net::Start start;
    startMatch(host, joiner, start);
    // The host settles first and goes back to its lobby; the joiner, still settling, hears it there.
    host.endMatch();
    // No frame that high was ever played, so this can become true only because the host is back in
    // its lobby and needs no more actions.
    ASSERT_TRUE(serviceUntil(host, &joiner, [&] { return joiner.hostHolds(1000000); }));
    EXPECT_EQ(joiner.state(), NetJoin::State::started);
    joiner.endMatch();
    EXPECT_EQ(joiner.state(), NetJoin::State::over);
    // A hash of the match that has ended, still on its way: let pass, not a reason to drop.
    joiner.sendHash(64, 1);
    EXPECT_EQ(host.awayJoiner(), std::optional<std::string>("joiner"));
    // Time for the late hash to arrive; the checks after it show that the joiner kept its place
    // and is still counted as away.
    for (int round = 0; round < 50; ++round) {
        host.serviceLobby(1);
        joiner.serviceLobby(1);
    }
    EXPECT_EQ(host.humans(), 2) << allNotices(host);
    EXPECT_EQ(host.awayJoiner(), std::optional<std::string>("joiner")) << "still at its final table";
    // Ending the match was not enough: the host stops naming the joiner as away only after hearing
    // this.
    joiner.backToLobby();
    ASSERT_TRUE(serviceUntil(host, &joiner, [&] { return !host.awayJoiner(); }));
    EXPECT_EQ(joiner.state(), NetJoin::State::lobby);
    EXPECT_EQ(joiner.lobby().yourSlot, 1);
    net::Start again;
    // The seed marks the second start, so the joiner's settings show that this one arrived.
    again.seed = 2;
    startMatch(host, joiner, again);
    EXPECT_EQ(joiner.settings().seed, 2u);
    EXPECT_EQ(joiner.stopReason, "");
}

TEST(NetSpectators, AreCountedApartFromTheHumansAndTheNinthIsRefused) {
    NetHost host;
    std::string error;
    ASSERT_TRUE(host.open(hostConfig(0, 2), error)) << error;
    std::vector<std::unique_ptr<NetJoin>> machines;
    std::string notices;
    // Services every machine in each round, for those already in the lobby must hear of later
    // changes. The joiners don't wait at all, so a round costs about the host's 1 ms however many
    // there are.
    auto serviceAll = [&](const std::function<bool()>& done) {
        for (int round = 0; round < 800; ++round) {
            notices += allNotices(host);
            if (done()) return true;
            host.serviceLobby(1);
            for (auto& machine : machines) machine->serviceLobby(0);
        }
        return done();
    };
    // The vector holds pointers, so the machines stay where they are when it grows and the
    // references returned here remain valid. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    auto arrive = [&](bool watch, const std::string& name) -> NetJoin& {
        JoinConfig config = joinConfig(host.port());
        config.watch = watch;
        config.name = name;
        machines.push_back(std::make_unique<NetJoin>());
        EXPECT_TRUE(machines.back()->connect(config, error)) << error;
        NetJoin& machine = *machines.back();
        // Waits for any outcome, lobby or ended, since the ninth spectator is meant to be refused.
        serviceAll([&] { return machine.state() != NetJoin::State::connecting; });
        return machine;
    };
    for (int s = 0; s < net::maxSpectators; ++s) {
        const NetJoin& spectator = arrive(true, "watcher " + std::to_string(s));
        ASSERT_EQ(spectator.state(), NetJoin::State::lobby) << s << ": " << spectator.stopReason;
        // Spectators share one slot value instead of taking a human's number, which is why the
        // player below still gets slot 1.
        EXPECT_EQ(spectator.lobby().yourSlot, net::watchingSlot);
    }
    NetJoin& ninth = arrive(true, "ninth");
    EXPECT_EQ(ninth.state(), NetJoin::State::ended);
    EXPECT_NE(ninth.stopReason.find("the host is full (8 spectators)"), std::string::npos) << ninth.stopReason;
    // Eight watching leave the one place of a two-human host free.
    const NetJoin& player = arrive(false, "player");
    ASSERT_EQ(player.state(), NetJoin::State::lobby) << player.stopReason;
    EXPECT_EQ(player.lobby().yourSlot, 1);
    EXPECT_EQ(host.humans(), 2);
    EXPECT_EQ(host.spectators(), net::maxSpectators);
    // A spectator's list is a copy that the host updates by message, so the player appears in it
    // some rounds after joining.
    ASSERT_TRUE(serviceAll([&] { return machines[0]->lobby().count == 2; }));
    const net::Lobby& seen = machines[0]->lobby();
    EXPECT_EQ(seen.spectators, net::maxSpectators);
    EXPECT_EQ(seen.spectatorNames[7], "watcher 7");
    EXPECT_EQ(seen.names[1], "player");
    EXPECT_NE(notices.find("watcher 0 watches from 127.0.0.1"), std::string::npos) << notices;
    EXPECT_NE(notices.find("refused 127.0.0.1:"), std::string::npos) << notices;
    // A spectator that leaves the lobby goes from every list; the humans stay.
    machines[3]->leave();
    // The player's own list has to drop from 8 to 7, which shows that the others are told when a
    // spectator leaves.
    ASSERT_TRUE(serviceAll([&] { return player.lobby().spectators == net::maxSpectators - 1; }));
    EXPECT_EQ(host.humans(), 2);
    EXPECT_NE(notices.find("watcher 3 (127.0.0.1:"), std::string::npos) << notices;
}

TEST_F(NetSession, ASpectatorComingDuringAMatchWaitsInTheLobbyAndWatchesTheNext) {
    NetJoin joiner;
    joinLobby(joiner, joinConfig(port));
    net::Start start;
    startMatch(host, joiner, start);
    JoinConfig watching = joinConfig(port);
    watching.watch = true;
    watching.name = "late";
    NetJoin late;
    std::string error;
    ASSERT_TRUE(late.connect(watching, error)) << error;
    ASSERT_TRUE(serviceUntil(host, &late, [&] { return late.state() == NetJoin::State::lobby; })) << late.stopReason;
    EXPECT_EQ(host.spectators(), 1);
    // The players hear nothing of it while they play: their host is not back in its lobby.
    for (int round = 0; round < 50; ++round) {
        host.serviceLobby(1);
        joiner.serviceLobby(1);
    }
    // False even after 50 rounds of servicing: a newcomer in the lobby must not make the players
    // believe that the host has left the match.
    EXPECT_FALSE(joiner.hostHolds(1000000));
    EXPECT_EQ(joiner.state(), NetJoin::State::started);
    host.endMatch();
    joiner.endMatch();
    joiner.backToLobby();
    // Both conditions are needed before the next start: the joiner is back, and its list now has
    // the spectator who came while it played.
    ASSERT_TRUE(serviceUntil(host, &joiner, [&] { return !host.awayJoiner() && joiner.lobby().spectators == 1; }));
    EXPECT_EQ(joiner.lobby().spectatorNames[0], "late");
    net::Start next;
    next.seed = 3;
    host.start(next);
    // Only the late machine is serviced besides the host, since its start is the one in question.
    ASSERT_TRUE(serviceUntil(host, &late, [&] { return late.state() == NetJoin::State::started; })) << late.stopReason;
    EXPECT_EQ(late.settings().seed, 3u);
    // The spectator gets the same start as the players but is not one of its humans.
    EXPECT_EQ(late.settings().humans, 2);
}
