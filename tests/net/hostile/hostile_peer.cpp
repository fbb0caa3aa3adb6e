// kelvo-hostile-peer: a machine of our own that joins a network match to misbehave, for the network tests.
//   kelvo-hostile-peer MODE HOST:PORT SECONDS [FROM]    (run from the folder that holds base/)
// FROM: the local address to connect from (127.0.0.2: another machine than the honest ones on 127.0.0.1).
// stall   plays its actions up to frame 30, then sends none, but a pong every half second and a hash
// flood   says hello, then sends pongs as fast as it can and never an action
// lie     plays its actions and sends a made-up hash at the first checkpoint (one 13-byte packet)
// nohash  plays its actions and never sends a hash
// squat   opens a fresh connection every 100 ms that never says hello, the last few kept open
// gawk    watches as a spectator and never acknowledges an action
// meddle  watches as a spectator and sends actions of its own
// It ends with status 0 when the host lets it go (squat: after SECONDS), printing what the host said, and
// with status 1 when it is still in the match after SECONDS.
#include <enet/enet.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iostream>
#include <string>
#include <thread>

#include "net/content_hash.h"
#include "net/enet_io.h"
#include "net/net_join.h"
#include "net/protocol.h"
#include "shell/content_folder.h"
#include "shell/game_identity.h"
#include "tools/sim/headless_match.h"

namespace {

enum class Mode { stall, flood, lie, nohash, squat, gawk, meddle };

constexpr std::uint32_t stallFrame = 30;
constexpr int squatHeld = 8;

bool modeOf(const std::string& word, Mode& mode) {
    const std::pair<const char*, Mode> modes[] = {
        {"stall", Mode::stall},   {"flood", Mode::flood}, {"lie", Mode::lie},          {"nohash", Mode::nohash},
        {"squat", Mode::squat}, {"gawk", Mode::gawk},   {"meddle", Mode::meddle}};
    for (const auto& [name, value] : modes) {
        if (word != name) continue;
        mode = value;
        return true;
    }
    return false;
}

struct Connection {
    net::EnetHost host;
    ENetPeer* peer = nullptr;
};

// The local address connections come from; any when unset.
ENetAddress from{ENET_HOST_ANY, 0};

Connection connectTo(const ENetAddress& address) {
    Connection c;
    c.host = net::makeHost(&from, 1);
    if (c.host) c.peer = enet_host_connect(c.host.get(), &address, net::channelCount, 0);
    return c;
}

// Silent connections, a fresh one every 100 ms, as one machine keeping others out of the lobby would.
int squat(const ENetAddress& address, double seconds) {
    std::deque<Connection> held;
    const auto since = net::Clock::now();
    int opened = 0;
    while (net::secondsSince(since) < seconds) {
        held.push_back(connectTo(address));
        ++opened;
        if (static_cast<int>(held.size()) > squatHeld) held.pop_front();
        const auto round = net::Clock::now();
        while (net::secondsSince(round) < 0.1) {
            for (Connection& c : held) {
                ENetEvent event;
                while (c.host && enet_host_service(c.host.get(), &event, 0) > 0) {
                    if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::cout << "squatted with " << opened << " connections\n";
    return 0;
}

class Misbehaviour {
public:
    // The hello is made before connecting: hashing the content takes long enough to miss the host's
    // deadline for it.
    Misbehaviour(Mode mode, ENetHost* host) : mode(mode), host(host) {
        hello.gameVersion = gameVersion;
        hello.name = "hostile";
        hello.watch = watches();
        describeContent(gameContent(), hello);
    }
    void talkTo(ENetPeer* peer) { server = peer; }

    // False once the host has let this machine go.
    bool handle(const ENetEvent& event, const net::ReadLimits& limits) {
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            std::cout << "the host dropped this machine" << (told.empty() ? "" : ": " + told) << "\n";
            return false;
        }
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            net::send(server, hello);
        }
        if (event.type != ENET_EVENT_TYPE_RECEIVE) return true;
        const std::optional<net::Message> message = net::readMessage(event.packet->data, event.packet->dataLength, limits);
        enet_packet_destroy(event.packet);
        if (!message) return true;
        if (const auto* lobby = std::get_if<net::Lobby>(&*message)) {
            slot = lobby->yourSlot;
        } else if (const auto* start = std::get_if<net::Start>(&*message)) {
            humans = start->humans;
            started = true;
        } else if (const auto* inputs = std::get_if<net::Inputs>(&*message)) {
            if (watches()) {
                if (mode == Mode::meddle) sendActionsUpTo(inputs->frame);
                return true;
            }
            // Plays along as far as the host has run, a frame after another.
            acknowledged = std::max(acknowledged, inputs->known[slot]);
            while (ran < inputs->frame) ranFrame(ran++);
        } else if (const auto* ping = std::get_if<net::Ping>(&*message)) {
            net::send(server, net::Pong{ping->stamp});
        } else if (const auto* desync = std::get_if<net::Desync>(&*message)) {
            told = "this machine went out of step at frame " + std::to_string(desync->frame);
        } else if (const auto* refuse = std::get_if<net::Refuse>(&*message)) {
            told = "refused: " + refuse->reason;
        } else if (const auto* dropped = std::get_if<net::Dropped>(&*message)) {
            if (told.empty()) told = "this machine was dropped: " + dropped->reason;
        }
        return true;
    }

    // What it sends of its own accord between the host's messages.
    void pester() {
        if (!started) return;
        if (mode == Mode::flood) {
            for (int i = 0; i < 200; ++i) net::send(server, net::Pong{static_cast<std::uint32_t>(i)});
        } else if (mode == Mode::stall && net::secondsSince(lastPong) > 0.5) {
            net::send(server, net::Pong{0});
            lastPong = net::Clock::now();
        }
        enet_host_flush(host);
    }

private:
    bool watches() const { return mode == Mode::gawk || mode == Mode::meddle; }

    // What an honest joiner sends after running a frame, as far as this mode plays along.
    void ranFrame(std::uint32_t frame) {
        const bool acts = mode == Mode::lie || mode == Mode::nohash || (mode == Mode::stall && frame < stallFrame);
        if (acts) sendActionsUpTo(frame + 1);
        const bool checkpoint = (frame + 1) % net::hashInterval == 0;
        // Nobody but the host knows the right hash; this one is made up.
        if (checkpoint && mode == Mode::lie) net::send(server, net::Hash{frame + 1, 0x1badf00dull});
        enet_host_flush(host);
    }

    // Its actions (none pressed) for every frame below `end` that the host has not acknowledged.
    void sendActionsUpTo(std::uint32_t end) {
        net::Inputs out;
        out.frame = end;
        out.humans = humans;
        out.known.fill(0);
        // A spectator has no slot: it speaks for the host's human.
        const int own = watches() ? 0 : slot;
        out.of[own].first = acknowledged;
        out.of[own].count = static_cast<int>(std::min<std::uint32_t>(end - std::min(end, acknowledged), net::inputSpan));
        net::sendUnreliable(server, out);
    }

    Mode mode;
    net::Hello hello;
    ENetPeer* server = nullptr;
    ENetHost* host;
    int slot = 1;
    int humans = 2;
    std::uint32_t ran = 0;
    std::uint32_t acknowledged = 0;
    bool started = false;
    net::Clock::time_point lastPong = net::Clock::now();
    std::string told;
};

int misbehave(Mode mode, const ENetAddress& address, double seconds) {
    Connection c;
    c.host = net::makeHost(&from, 1);
    if (!c.host) return 1;
    const net::ReadLimits limits{game.skinList->count, game.levelList->count};
    Misbehaviour peer(mode, c.host.get());
    c.peer = enet_host_connect(c.host.get(), &address, net::channelCount, 0);
    if (!c.peer) {
        std::cerr << "kelvo-hostile-peer: could not open a connection\n";
        return 1;
    }
    peer.talkTo(c.peer);
    net::setDropTimeout(c.peer);
    const auto since = net::Clock::now();
    while (net::secondsSince(since) < seconds) {
        ENetEvent event;
        while (enet_host_service(c.host.get(), &event, 1) > 0) {
            if (!peer.handle(event, limits)) return 0;
        }
        peer.pester();
    }
    std::cout << "still in the match after " << seconds << " seconds\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    Mode mode{};
    std::string name;
    int port = 0;
    const double seconds = argc >= 4 ? std::atof(argv[3]) : 0.0;
    const bool fromOk = argc != 5 || enet_address_set_host_ip(&from, argv[4]) == 0;
    if (argc < 4 || argc > 5 || !modeOf(argv[1], mode) || !splitHostPort(argv[2], name, port) || seconds <= 0.0 ||
        !fromOk) {
        std::cerr << "usage: kelvo-hostile-peer stall|flood|lie|nohash|squat|gawk|meddle HOST:PORT SECONDS [FROM]\n";
        return 2;
    }
    game.contentRoot = findContentRoot(executablePath());
    const HeadlessGame headless;
    net::startEnet();
    ENetAddress address{};
    if (enet_address_set_host(&address, name.c_str()) != 0) return 2;
    address.port = static_cast<enet_uint16>(port);
    return mode == Mode::squat ? squat(address, seconds) : misbehave(mode, address, seconds);
}
