#include "net/net_join.h"


#include "shell/game_identity.h"
#include "shell/join_address.h"

namespace {

constexpr double connectSeconds = 5.0;
// A host that goes away is noticed by the connection within 3 seconds; one that stays but sends no frames
// is given longer than it waits itself for a silent machine before dropping it.
constexpr double hostSilenceSeconds = 10.0;
constexpr double leaveSeconds = 1.0;
// A host busy with connections of this machine's address is asked again after this long, within the
// connect time.
constexpr double busyRetrySeconds = 0.2;

}  // namespace

bool NetJoin::connect(const JoinConfig& wanted, std::string& error) {
    config = wanted;
    std::string name;
    int port = 0;
    if (!splitHostPort(config.address, name, port)) {
        error = "not an address to join: " + config.address + " (HOST or HOST:PORT)";
        return false;
    }
    if (name.find(':') != std::string::npos) {
        error = "the network library reaches IPv4 addresses only, not " + name;
        return false;
    }
    if (!net::startEnet()) {
        error = "could not start the network library";
        return false;
    }
    if (enet_address_set_host(&hostAddress, name.c_str()) != 0) {
        error = "could not find the host " + name;
        return false;
    }
    hostAddress.port = static_cast<enet_uint16>(port);
    host = net::makeHost(nullptr, 1);
    current = State::connecting;
    tries = 0;
    firstTry = net::Clock::now();
    if (!host || !tryConnecting()) {
        error = "could not open a connection to " + config.address;
        return false;
    }
    return true;
}

net::Hello NetJoin::hello() const {
    net::Hello hello;
    hello.protocol = config.protocol;
    hello.gameVersion = gameVersion;
    hello.skin = config.skin;
    hello.name = config.name;
    describeContent(config.content, hello);
    return hello;
}

bool NetJoin::tryConnecting() {
    if (server) enet_peer_reset(server);
    server = enet_host_connect(host.get(), &hostAddress, net::channelCount, 0);
    lastHeard = net::Clock::now();
    ++tries;
    return server != nullptr;
}

void NetJoin::tryAgainOrEnd() {
    if (net::secondsSince(firstTry) + connectSeconds <= config.waitSeconds && tryConnecting()) return;
    server = nullptr;
    end("no host answered at " + config.address);
}

void NetJoin::end(const std::string& reason) {
    if (current == State::ended) return;
    current = State::ended;
    stopReason = reason;
}

void NetJoin::service(int waitMilliseconds) {
    ENetEvent event;
    int wait = waitMilliseconds;
    while (host && enet_host_service(host.get(), &event, static_cast<enet_uint32>(wait)) > 0) {
        handle(event);
        wait = 0;
    }
}

void NetJoin::handle(ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            net::setDropTimeout(event.peer);
            net::send(server, hello());
            enet_host_flush(host.get());
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            if (current == State::connecting && event.data == net::busyGoodbye) {
                // Machines of this address were connecting at the same moment: asked again shortly.
                server = nullptr;
                turnedAway = true;
                tryAgainAt = net::Clock::now() + std::chrono::duration_cast<net::Clock::duration>(
                                                      std::chrono::duration<double>(busyRetrySeconds));
                break;
            }
            if (current == State::connecting) {
                // The attempt gave up; the peer is free again.
                server = nullptr;
                tryAgainOrEnd();
                break;
            }
            // Frames that came before the goodbye are still played; the match ends where they run out.
            hostGone = true;
            server = nullptr;
            if (current != State::started) end("the host quit");
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            const std::optional<net::Message> message =
                net::readMessage(event.packet->data, event.packet->dataLength, config.limits);
            enet_packet_destroy(event.packet);
            lastHeard = net::Clock::now();
            if (message) {
                handleMessage(*message);
            } else {
                end("the host sent a malformed packet");
                enet_peer_disconnect_now(server, 0);
            }
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
    }
}

bool NetJoin::holds(std::uint32_t frame) const { return frame >= nextFrame && frame - nextFrame < span; }

void NetJoin::handleMessage(const net::Message& message) {
    if (const auto* refuse = std::get_if<net::Refuse>(&message)) {
        end("the host refused this machine: " + refuse->reason);
    } else if (const auto* list = std::get_if<net::Lobby>(&message)) {
        if (current == State::connecting || current == State::lobby) {
            lobbyList = *list;
            current = State::lobby;
        }
    } else if (const auto* start = std::get_if<net::Start>(&message)) {
        if (current != State::lobby || start->humans != lobbyList.count) {
            end("the host started a match this machine is not part of");
            return;
        }
        startSettings = *start;
        current = State::started;
    } else if (const auto* frame = std::get_if<net::Frame>(&message)) {
        if (current != State::started || !holds(frame->frame) || frame->humans != startSettings.humans) {
            end("the host sent a frame out of turn");
            return;
        }
        frames[frame->frame % span] = *frame;
        frameHere[frame->frame % span] = true;
    } else if (const auto* desync = std::get_if<net::Desync>(&message)) {
        end("this machine went out of step at frame " + std::to_string(desync->frame));
    } else if (const auto* stop = std::get_if<net::Stop>(&message)) {
        end(stop->reason);
    } else if (const auto* ping = std::get_if<net::Ping>(&message)) {
        net::send(server, net::Pong{ping->stamp});
        enet_host_flush(host.get());
    } else {
        end("the host sent a message only a joiner sends");
    }
}

NetJoin::State NetJoin::serviceLobby(int waitMilliseconds) {
    service(waitMilliseconds);
    if (current == State::connecting && turnedAway && net::Clock::now() >= tryAgainAt) {
        turnedAway = false;
        if (net::secondsSince(firstTry) > std::max(connectSeconds, config.waitSeconds) || !tryConnecting()) {
            end("the host stayed busy with other connections from this machine's address");
        }
    }
    if (current == State::connecting && net::secondsSince(lastHeard) > connectSeconds) tryAgainOrEnd();
    return current;
}

void NetJoin::sendInput(std::uint32_t frame, Actions actions) {
    if (server) net::send(server, net::Input{frame, actions});
}

void NetJoin::sendHash(std::uint32_t frame, std::uint64_t hash) {
    if (server) net::send(server, net::Hash{frame, hash});
}

bool NetJoin::waitFrame(std::uint32_t frame, FrameInput& input) {
    if (server) enet_host_flush(host.get());
    service(0);
    while (current == State::started && !(holds(frame) && frameHere[frame % span])) {
        if (hostGone) {
            end("the host quit");
        } else if (net::secondsSince(lastHeard) > hostSilenceSeconds) {
            end("the host sent no frame for 10 seconds");
        } else {
            service(1);
        }
    }
    if (current != State::started) return false;
    const net::Frame& f = frames[frame % span];
    input = FrameInput{f.speedFactor, f.humans, f.actions, f.botSteered};
    frameHere[frame % span] = false;
    nextFrame = frame + 1;
    return true;
}

void NetJoin::leave() {
    if (!host) return;
    if (server) {
        enet_host_flush(host.get());
        enet_peer_disconnect_later(server, 0);
        const auto since = net::Clock::now();
        ENetEvent event;
        while (net::secondsSince(since) < leaveSeconds) {
            if (enet_host_service(host.get(), &event, 10) <= 0) continue;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) break;
        }
    }
    keepTotals();
    host.reset();
    server = nullptr;
}

long NetJoin::bytesSent() const { return host ? static_cast<long>(host->totalSentData) : sentTotal; }
long NetJoin::bytesReceived() const { return host ? static_cast<long>(host->totalReceivedData) : receivedTotal; }

void NetJoin::keepTotals() {
    sentTotal = static_cast<long>(host->totalSentData);
    receivedTotal = static_cast<long>(host->totalReceivedData);
}
