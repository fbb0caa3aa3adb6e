#include "net/net_join.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "net/lobby_announcer.h"
#include "shell/game_identity.h"
#include "shell/game_state.h"
#include "shell/join_address.h"

namespace {

constexpr double connectSeconds = 5.0;
constexpr double leaveSeconds = 1.0;
// A host busy with connections of this machine's address is asked again after this long, within the
// connect time.
constexpr double busyRetrySeconds = 0.2;

// Datagrams in the lobby's words are the meeting's: the lobby's answers and the host's punches.
int takeLobbyDatagram(ENetHost* enetHost, ENetEvent*) {
    auto* join = static_cast<NetJoin*>(enetHost->compressor.context);
    return join->takeFromLobby(enetHost->receivedAddress, enetHost->receivedData, enetHost->receivedDataLength) ? 1
                                                                                                               : 0;
}

}  // namespace

bool NetJoin::connect(const JoinConfig& wanted, std::string& error) {
    config = wanted;
    if (!config.lobby.empty()) return connectThroughLobby(error);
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

// One socket for all of it: the lobby sees the address the host must punch to, and the match goes out the
// way the punches opened.
bool NetJoin::connectThroughLobby(std::string& error) {
    if (!net::startEnet()) {
        error = "could not start the network library";
        return false;
    }
    if (!net::lobbyAddressOf(config.lobby, lobbyAddress, error)) return false;
    const ENetAddress any{ENET_HOST_ANY, 0};
    host = net::makeHost(&any, 1);
    if (!host) {
        error = "could not open a socket to meet at the lobby " + config.lobby;
        return false;
    }
    // ENet keeps no pointer of ours on a host; the compressor's context is read only by compressor
    // functions, and those stay unset.
    host->compressor.context = this;
    host->intercept = takeLobbyDatagram;
    ownLocal = net::ownEndpointToward(lobbyAddress, host->address.port);
    meeting.aim({lobbyAddress.host, lobbyAddress.port}, net::lobbyVersion(config.protocol));
    if (config.listedId != 0) {
        meeting.meet(config.listedId, ownLocal);
    } else {
        meeting.list(net::clockSeconds());
    }
    atLobby = true;
    current = State::connecting;
    tries = 0;
    firstTry = net::Clock::now();
    return true;
}

bool NetJoin::takeFromLobby(const ENetAddress& from, const std::uint8_t* data, std::size_t size) {
    if (!atLobby && !meeting.introduced()) return false;
    const bool taken = meeting.take({from.host, from.port}, data, size, net::clockSeconds(), outgoing);
    sendDatagrams();
    return taken;
}

void NetJoin::sendDatagrams() { net::sendDatagrams(host->socket, outgoing); }

void NetJoin::chooseListedGame() {
    for (int i = 0; i < meeting.gameCount; ++i) {
        const lobby::ListedGame& listed = meeting.games[i];
        const bool wanted = config.listedName.empty() ? listed.open && listed.freePlaces > 0
                                                      : listed.name == config.listedName;
        if (wanted) {
            meeting.meet(listed.id, ownLocal);
            return;
        }
    }
}

// Until the way to the host is open; then the match connects on it as to an address.
void NetJoin::serviceMeeting() {
    const double now = net::clockSeconds();
    if (!meeting.meeting() && meeting.listed) chooseListedGame();
    meeting.service(now, outgoing);
    sendDatagrams();
    const double waited = net::secondsSince(firstTry);
    const net::HolePunch& punch = meeting.holePunch();
    if (!meeting.refusal.empty()) {
        end(meeting.refusal);
    } else if (punch.met()) {
        atLobby = false;
        meetingPath = net::MeetingPath::direct;
        hostAddress = {punch.path().ip, punch.path().port};
        config.address = net::addressText(hostAddress);
        // A relay asked for meanwhile is not needed.
        meeting.endRelay(outgoing);
        sendDatagrams();
        if (noticeCount < static_cast<int>(notices.size())) notices[noticeCount++] = "met the host directly at " + config.address;
        if (!tryConnecting()) end("could not open a connection to " + config.address);
    } else if (meeting.relayWay().ready()) {
        atLobby = false;
        meetingPath = net::MeetingPath::relayed;
        hostAddress = {meeting.relayWay().relayAddress().ip, meeting.relayWay().relayAddress().port};
        config.address = net::addressText(hostAddress);
        if (noticeCount < static_cast<int>(notices.size())) notices[noticeCount++] = "relayed through the lobby";
        if (!tryConnecting()) end("could not open a connection to " + config.address);
    } else if (punch.gaveUp(now) && (!meeting.relayWay().begun() || meeting.relayWay().gaveUp(now))) {
        const std::string& refusal = meeting.relayWay().refusal();
        end("the host could not be reached through the routers between" + (refusal.empty() ? "" : ", and " + refusal));
    } else if (!punch.begun() && waited > std::max(connectSeconds, config.waitSeconds)) {
        const std::string at = " at the lobby " + config.lobby;
        if (meeting.meeting()) {
            end("the lobby " + config.lobby + " did not introduce this machine");
        } else if (!meeting.listed) {
            end("the lobby " + config.lobby + " did not answer");
        } else {
            end((config.listedName.empty() ? "no game with a free place is listed" : "no game " + config.listedName + " is listed") + at);
        }
    }
}

net::Hello NetJoin::hello() const {
    net::Hello hello;
    hello.protocol = config.protocol;
    hello.gameVersion = gameVersion;
    hello.skin = config.skin;
    hello.name = config.name;
    hello.watch = config.watch;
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
            hostGone = true;
            server = nullptr;
            hostLeft();
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            const std::optional<net::Message> message =
                net::readMessage(event.packet->data, event.packet->dataLength, config.limits);
            enet_packet_destroy(event.packet);
            lastHeard = net::Clock::now();
            if (current == State::ended) break;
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

void NetJoin::hostLeft() {
    // A spectator told the end plays on to there from what it has.
    if (finished && current == State::started) return;
    if (current == State::started && ending && session &&
        session->inputs().confirmedBelow() >= session->nextFrame()) {
        // Settling at the end with every action here, the host's goodbye ends nothing early.
        current = State::ended;
    } else if (current == State::started || playedMatch()) {
        end("the host quit");
    } else {
        end("the host closed the connection");
    }
}

void NetJoin::handleMessage(const net::Message& message) {
    // What the host still sends of a match that has ended here is let pass.
    const bool ofLastMatch = current != State::started && playedMatch();
    if (ofLastMatch && (std::holds_alternative<net::Inputs>(message) || std::holds_alternative<net::Left>(message) ||
                        std::holds_alternative<net::Finish>(message))) {
        return;
    }
    if (const auto* refuse = std::get_if<net::Refuse>(&message)) {
        end("the host refused this machine: " + refuse->reason);
    } else if (const auto* list = std::get_if<net::Lobby>(&message)) {
        if ((list->yourSlot == net::watchingSlot) != watching()) {
            end(watching() ? "the host gave this machine a fighter, though it watches"
                           : "the host took this machine for a spectator");
            return;
        }
        if (current == State::connecting || current == State::lobby || current == State::over) {
            lobbyList = *list;
            if (current == State::connecting) current = State::lobby;
        } else if (current == State::started) {
            nextLobby = *list;
        }
        hostInLobby = current != State::connecting && current != State::lobby;
    } else if (const auto* start = std::get_if<net::Start>(&message)) {
        if (current != State::lobby || start->humans != lobbyList.count) {
            end("the host started a match this machine is not part of");
            return;
        }
        startSettings = *start;
        current = State::started;
    } else if (const auto* inputs = std::get_if<net::Inputs>(&message)) {
        // Unreliable, the first actions may pass a start lost on the way and sent again: they come again too.
        if (current == State::lobby) return;
        if (current != State::started || inputs->humans != startSettings.humans) {
            end("the host sent actions out of turn");
            return;
        }
        if (session) takeInputs(*inputs);
    } else if (const auto* left = std::get_if<net::Left>(&message)) {
        if (current != State::started || left->human >= startSettings.humans || left->human == lobbyList.yourSlot) {
            end("the host said a human left who is not in the match");
            return;
        }
        if (session) session->leave(left->human, left->fromFrame);
        if (noticeCount < static_cast<int>(notices.size())) {
            notices[noticeCount++] = startSettings.humanNames[left->human] + " left, a bot plays on";
        }
    } else if (const auto* desync = std::get_if<net::Desync>(&message)) {
        end("this machine went out of step at frame " + std::to_string(desync->frame));
    } else if (const auto* dropped = std::get_if<net::Dropped>(&message)) {
        end("this machine was dropped: " + dropped->reason);
    } else if (const auto* stop = std::get_if<net::Stop>(&message)) {
        if (current == State::started) {
            // The match ends here, and the host's lobby follows.
            stopReason = stop->reason;
            endMatch();
        } else {
            end(stop->reason);
        }
    } else if (const auto* finish = std::get_if<net::Finish>(&message)) {
        if (!watching() || current != State::started) {
            end("the host sent a message only a spectator hears");
            return;
        }
        finished = true;
        finishFrame = finish->frames;
    } else if (const auto* ping = std::get_if<net::Ping>(&message)) {
        net::send(server, net::Pong{ping->stamp});
        enet_host_flush(host.get());
    } else {
        end("the host sent a message only a joiner sends");
    }
}

NetJoin::State NetJoin::serviceLobby(int waitMilliseconds) {
    service(waitMilliseconds);
    if (atLobby && current == State::connecting) {
        serviceMeeting();
        return current;
    }
    if (current == State::connecting && turnedAway && net::Clock::now() >= tryAgainAt) {
        turnedAway = false;
        if (net::secondsSince(firstTry) > std::max(connectSeconds, config.waitSeconds) || !tryConnecting()) {
            end("the host stayed busy with other connections from this machine's address");
        }
    }
    if (current == State::connecting && net::secondsSince(lastHeard) > connectSeconds) tryAgainOrEnd();
    return current;
}

double NetJoin::roundTrip() const { return server ? server->roundTripTime / 1000.0 : 0.0; }

void NetJoin::play(RollbackSession& match) {
    session = &match;
    lastInput = net::Clock::now();
    // Measured afresh: the match's frames count from 0 again.
    trip = RoundTrip{};
}

void NetJoin::takeInputs(const net::Inputs& inputs) {
    const int own = lobbyList.yourSlot;
    // A spectator learns no further ahead of what it shows than its history keeps behind: frames it has not
    // shown yet are never written over. The host sends the rest again.
    const std::uint32_t furthest = session->nextFrame() + InputHistory::span / 2;
    for (int h = 0; h < inputs.humans; ++h) {
        if (h == own) continue;
        const net::HumanInputs& human = inputs.of[h];
        for (int k = 0; k < human.count; ++k) {
            const std::uint32_t frame = human.first + static_cast<std::uint32_t>(k);
            if (watching() && frame >= furthest) break;
            if (!session->learn(h, frame, human.actions[k])) {
                end("the host sent actions too far ahead");
                return;
            }
        }
    }
    lastInput = net::Clock::now();
    if (!watching()) {
        // Unreliable, an older packet may come after a newer one: what the host holds only grows.
        hostHoldsOwn = std::max(hostHoldsOwn, inputs.known[own]);
        trip.held(hostHoldsOwn, net::Clock::now());
    }
    hostFrame = inputs.frame;
    hostAhead = inputs.ahead;
}

NetJoin::State NetJoin::exchange() {
    service(0);
    if (current != State::started || !session) return current;
    if (finished) {
        // The host has ended the match and sent all of it: what is missing now never comes.
        const std::uint32_t next = session->nextFrame();
        const bool stuck = session->inputs().confirmedBelow() <= next && next < finishFrame;
        if (stuck) end(hostGone ? "the host quit" : "the match ended before this machine had all of it");
        return current;
    }
    // The host's actions, repeated while it waits for another machine's like this one, are its life.
    if (net::secondsSince(lastInput) > net::dropSeconds) {
        end("the host sent no input for 3 seconds");
        return current;
    }
    // A spectator says at once what it has learnt, so that the host sends on from there.
    const bool learnt = watching() && session->inputs().confirmedBelow() != lastSentConfirmed;
    if (!learnt && session->nextFrame() == lastSentFrame && net::secondsSince(lastSent) < net::resendSeconds) {
        return current;
    }
    lastSent = net::Clock::now();
    lastSentFrame = session->nextFrame();
    lastSentConfirmed = session->inputs().confirmedBelow();
    sendInputs();
    return current;
}

void NetJoin::sendInputs(bool reliably) {
    if (!server) return;
    const InputHistory& history = session->inputs();
    const int own = lobbyList.yourSlot;
    net::Inputs out;
    out.frame = session->nextFrame();
    const double oneWay = roundTrip() / 2.0 * game.targetRate;
    out.ahead = static_cast<int>(std::lround(static_cast<double>(out.frame) - (hostFrame + oneWay)));
    out.humans = history.humans();
    for (int h = 0; h < out.humans; ++h) out.known[h] = std::min(history.knownBelow(h), history.leftFrom(h));
    if (watching()) {
        if (reliably) {
            net::send(server, out);
        } else {
            net::sendUnreliable(server, out);
        }
        enet_host_flush(host.get());
        return;
    }
    const std::uint32_t known = history.knownBelow(own);
    if (known > hostHoldsOwn) {
        net::HumanInputs& mine = out.of[own];
        mine.first = hostHoldsOwn;
        mine.count = static_cast<int>(std::min<std::uint32_t>(known - mine.first, net::inputSpan));
        for (int k = 0; k < mine.count; ++k) mine.actions[k] = history.actionsFor(own, mine.first + static_cast<std::uint32_t>(k));
    }
    if (reliably) {
        net::send(server, out);
    } else {
        net::sendUnreliable(server, out);
    }
    enet_host_flush(host.get());
    trip.sent(known, net::Clock::now());
}

double NetJoin::framesAhead() const {
    // Nobody waits for a spectator, nor should it slow: it trails the players as it must.
    if (!session || watching()) return 0.0;  // or the host stopped the match
    const double oneWay = roundTrip() / 2.0 * game.targetRate;
    const double mine = static_cast<double>(session->nextFrame()) - (hostFrame + oneWay);
    return std::max(0.0, (mine - hostAhead) / 2.0);
}

void NetJoin::sendHash(std::uint32_t frame, std::uint64_t hash) {
    if (server) net::send(server, net::Hash{frame, hash});
}

bool NetJoin::takeNotice(std::string& text) {
    if (noticeCount == 0) return false;
    text = notices[0];
    for (int i = 1; i < noticeCount; ++i) notices[i - 1] = notices[i];
    --noticeCount;
    return true;
}

void NetJoin::endMatch() {
    if (current != State::started) return;
    // What this machine holds, once more and surely: the host settling its end need not wait for it.
    if (session) sendInputs(true);
    current = State::over;
    ++matchesPlayed;
    session = nullptr;
    if (hostInLobby) lobbyList = nextLobby;
    finished = false;
    // A spectator that played its last frames after the host went has no lobby to go back to.
    if (hostGone) end("the host quit");
}

void NetJoin::backToLobby() {
    if (current != State::over || !server) return;
    current = State::lobby;
    stopReason.clear();
    hostInLobby = false;
    ending = false;
    lastSentFrame = 0;
    lastSentConfirmed = 0;
    hostHoldsOwn = 0;
    hostFrame = 0;
    hostAhead = 0;
    net::send(server, net::Back{});
    enet_host_flush(host.get());
}

void NetJoin::leave() {
    current = State::ended;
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
    // The goodbye has gone through the relay, if the match went that way: its slot can go too.
    meeting.endRelay(outgoing);
    sendDatagrams();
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
