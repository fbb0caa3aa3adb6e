#include "net/net_host.h"

#include <algorithm>
#include <cmath>

#include "net/local_addresses.h"
#include "shell/game_identity.h"
#include "shell/game_state.h"

namespace {

// Room beyond the lobby, so that a machine over the limit still hears why it is refused.
constexpr int refusalRoom = 4;
// A silent connection holds a slot this long at most, and one address holds at most so many at once, so
// that a machine opening connection after connection cannot keep others out of the lobby.
constexpr double helloSeconds = 1.0;
constexpr int waitingPerAddress = 2;
// Hashes that stop for this many checkpoints: the joiner is no longer checked, so it is dropped.
constexpr std::uint32_t hashlessCheckpoints = 2;
constexpr double closeSeconds = 2.0;
constexpr double pingRoundSeconds = 1.0;
constexpr int pingRounds = 3;
// A spectator whose acknowledged actions lag further than this behind is dropped: the frames it would need
// next are about to leave this machine's history.
constexpr std::uint32_t spectatorLag = InputHistory::span / 2 - net::inputSpan;
// Reliable packets at most that bring a spectator the last actions of a match: all it may lack.
constexpr int finishPackets = static_cast<int>(spectatorLag / net::inputSpan) + 1;

// Datagrams on the port that are queries for games are answered here and kept from ENet.
int answerQuery(ENetHost* enetHost, ENetEvent*) {
    auto* host = static_cast<NetHost*>(enetHost->compressor.context);
    if (host->takeFromLobby(enetHost->receivedAddress, enetHost->receivedData, enetHost->receivedDataLength))
        return 1;
    const std::optional<std::uint32_t> nonce = net::readQuery(enetHost->receivedData, enetHost->receivedDataLength);
    if (!nonce) return 0;
    const auto* self = static_cast<const NetHost*>(enetHost->compressor.context);
    const PacketWriter out = net::writeAnswer(self->answer(*nonce));
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(out.data());
    buffer.dataLength = out.size();
    enet_socket_send(enetHost->socket, &enetHost->receivedAddress, &buffer, 1);
    return 1;
}

}  // namespace

bool NetHost::open(const HostConfig& wanted, std::string& error) {
    config = wanted;
    if (!net::startEnet()) {
        error = "could not start the network library";
        return false;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = static_cast<enet_uint16>(config.port);
    if (!config.bind.empty() && enet_address_set_host_ip(&address, config.bind.c_str()) != 0) {
        error = "not an address to listen on: " + config.bind;
        return false;
    }
    if (!config.lobby.empty() && !announcer.aim(config.lobby, error)) return false;
    const int peers = std::clamp(config.humanLimit, 1, maxHumans) - 1 + net::maxSpectators + refusalRoom;
    host = net::makeHost(&address, static_cast<std::size_t>(peers));
    if (!host) {
        error = "could not listen on port " + std::to_string(config.port) + " (in use, or not allowed)";
        return false;
    }
    // Port 0 asks for any free one: this is the one taken.
    config.port = host->address.port;
    // ENet keeps no pointer of ours on a host; the compressor's context is read only by compressor
    // functions, and those stay unset.
    host->compressor.context = this;
    host->intercept = answerQuery;
    announcedLocal = {host->address.host, host->address.port};
    // Listening on every address: the one the lobby is reached from is the one a neighbour reaches.
    if (announcer.aimed() && announcedLocal.ip == ENET_HOST_ANY)
        announcedLocal = net::ownEndpointToward(announcer.address(), host->address.port);
    return true;
}

std::string NetHost::listenAddress() const {
    const std::string where = config.bind.empty() ? std::string("every address") : config.bind;
    return where + ", port " + std::to_string(config.port);
}

std::vector<std::string> NetHost::joinAddresses() const {
    const std::vector<std::string> addresses =
        config.bind.empty() ? net::reachableAddresses() : std::vector<std::string>{config.bind};
    std::vector<std::string> out;
    for (const std::string& address : addresses) out.push_back(address + ":" + std::to_string(config.port));
    return out;
}

net::GameAnswer NetHost::answer(std::uint32_t nonce) const {
    net::GameAnswer out;
    out.nonce = nonce;
    out.name = config.name;
    out.level = config.levelName;
    out.players = humans();
    out.freePlaces = started ? 0 : std::max(0, std::min(config.humanLimit, maxHumans) - humans());
    out.gameVersion = gameVersion;
    out.protocol = config.protocol;
    return out;
}

void NetHost::service(int waitMilliseconds) {
    ENetEvent event;
    int wait = waitMilliseconds;
    while (host && enet_host_service(host.get(), &event, static_cast<enet_uint32>(wait)) > 0) {
        handle(event);
        wait = 0;
    }
    dropSilentNewcomers();
    announceAtLobby();
}

bool NetHost::takeFromLobby(const ENetAddress& from, const std::uint8_t* data, std::size_t size) {
    if (takeForRelay(from, data, size)) return true;
    if (announcer.take(from, data, size)) return true;
    if (!announcer.aimed()) return false;
    const std::optional<lobby::Message> message = net::readPunch(data, size);
    if (!message) return false;
    for (net::HolePunch& punch : punches) {
        if (punch.take({from.host, from.port}, *message, outgoing)) break;
    }
    sendDatagrams();
    // A punch with a token of no introduction here is nobody's: dropped all the same.
    return true;
}

// The lobby's answers about its relay come from its own port or a relay port: the ways' own nonces tell
// them apart from the announcer's.
bool NetHost::takeForRelay(const ENetAddress& from, const std::uint8_t* data, std::size_t size) {
    if (!announcer.aimed() || !lobby::looksLikeLobby(data, size)) return false;
    const std::optional<lobby::Message> message = lobby::read(data, size);
    if (!message) return false;
    const double now = net::clockSeconds();
    bool taken = false;
    for (net::RelayWay& relay : relays) taken = taken || relay.take({from.host, from.port}, *message, now, outgoing);
    sendDatagrams();
    return taken;
}

void NetHost::punchToIntroduced() {
    lobby::Introduction introduction;
    const double now = net::clockSeconds();
    while (announcer.takeIntroduction(introduction)) {
        if (introduction.punchToken == 0) continue;
        punches[nextPunch].begin(introduction, true, now);
        introduced[nextPunch] = introduction;
        relays[nextPunch] = net::RelayWay{};
        relayTold[nextPunch] = false;
        nextPunch = (nextPunch + 1) % static_cast<int>(punches.size());
        notice("the lobby introduced a joiner at " + net::addressText({introduction.seen.ip, introduction.seen.port}));
    }
    for (net::HolePunch& punch : punches) punch.service(now, outgoing);
    relayWhereNoPunchAnswered(now);
    sendDatagrams();
}

// A joiner whose punches found no way within a few seconds comes through the lobby's relay, if it has one.
void NetHost::relayWhereNoPunchAnswered(double now) {
    const lobby::Endpoint lobbyAt{announcer.address().host, announcer.address().port};
    for (std::size_t i = 0; i < punches.size(); ++i) {
        net::RelayWay& relay = relays[i];
        const net::HolePunch& punch = punches[i];
        if (punch.begun() && !punch.met() && !relay.begun() && now - punch.startedAt() > net::RelayWay::afterSeconds)
            relay.begin(lobbyAt, introduced[i].relayToken, introduced[i].seen, now);
        relay.service(now, outgoing);
        if (relay.ready() && !relayTold[i]) {
            relayTold[i] = true;
            notice("relayed through the lobby to the joiner at " +
                   net::addressText({introduced[i].seen.ip, introduced[i].seen.port}));
        }
    }
}

void NetHost::endRelayOf(const ENetAddress& address) {
    for (net::RelayWay& relay : relays) {
        if (relay.throughRelay({address.host, address.port})) relay.end(outgoing);
    }
    sendDatagrams();
}

void NetHost::sendDatagrams() { net::sendDatagrams(host->socket, outgoing); }

net::MeetingPath NetHost::pathOf(const ENetAddress& address) const {
    for (const net::RelayWay& relay : relays) {
        if (relay.throughRelay({address.host, address.port})) return net::MeetingPath::relayed;
    }
    for (const net::HolePunch& punch : punches) {
        if (punch.expects({address.host, address.port})) return net::MeetingPath::direct;
    }
    return net::MeetingPath::local;
}

net::MeetingPath NetHost::path() const {
    net::MeetingPath least = net::MeetingPath::local;
    for (int j = 0; j < joinerCount; ++j) least = std::max(least, joiners[j].path);
    return least;
}

void NetHost::announceAtLobby() {
    if (!host || !announcer.aimed()) return;
    const net::GameAnswer now = answer(0);
    lobby::Registration game;
    game.name = now.name;
    game.level = now.level.empty() ? std::string("?") : now.level;
    game.players = now.players;
    game.freePlaces = now.freePlaces;
    game.version = net::lobbyVersion(config.protocol);
    game.open = !started;
    game.local = announcedLocal;
    game.roundTripMs = announcer.roundTripMs();
    announcer.service(host->socket, game);
    std::string news;
    if (announcer.takeNews(news)) notice(news);
    punchToIntroduced();
}

// A connection that holds a slot without saying who it is would keep others out.
void NetHost::dropSilentNewcomers() {
    if (!host) return;
    for (std::size_t p = 0; p < host->peerCount && p < connectedAt.size(); ++p) {
        ENetPeer* peer = &host->peers[p];
        if (peer->state != ENET_PEER_STATE_CONNECTED || admitted(peer)) continue;
        if (net::secondsSince(connectedAt[p]) <= helloSeconds) continue;
        notice("dropped " + net::addressText(peer->address) + ": it said no hello");
        enet_peer_reset(peer);
    }
}

void NetHost::serviceLobby(int waitMilliseconds) { service(waitMilliseconds); }

int NetHost::joinerOf(const ENetPeer* peer) const {
    for (int j = 0; j < joinerCount; ++j) {
        if (joiners[j].peer == peer) return j;
    }
    return -1;
}

int NetHost::spectatorOf(const ENetPeer* peer) const {
    for (int s = 0; s < spectatorCount; ++s) {
        if (watchers[s].peer == peer) return s;
    }
    return -1;
}

void NetHost::handle(ENetEvent& event) {
    const int joiner = joinerOf(event.peer);
    const int spectator = spectatorOf(event.peer);
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
            net::setDropTimeout(event.peer);
            if (!roomForNewcomer(event.peer)) {
                notice("turned away " + net::addressText(event.peer->address) +
                       ": its address has connections enough waiting to say hello");
                enet_peer_disconnect_now(event.peer, net::busyGoodbye);
                break;
            }
            const auto slot = static_cast<std::size_t>(event.peer - host->peers);
            if (slot < connectedAt.size()) {
                connectedAt[slot] = net::Clock::now();
                connectedBy[slot] = pathOf(event.peer->address);
            }
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
            if (joiner >= 0) {
                drop(joiner, "left");
                // Its relay slot goes too; one turned away before its hello may try again through it.
                endRelayOf(event.peer->address);
            }
            if (spectator >= 0) dropSpectator(spectator, "");
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            const std::optional<net::Message> message =
                net::readMessage(event.packet->data, event.packet->dataLength, config.limits);
            enet_packet_destroy(event.packet);
            if (joiner >= 0 && message) {
                handleMessage(joiner, *message);
            } else if (joiner >= 0) {
                drop(joiner, "sent a malformed packet");
            } else if (spectator >= 0 && message) {
                handleSpectatorMessage(spectator, *message);
            } else if (spectator >= 0) {
                dropSpectator(spectator, "sent a malformed packet");
            } else if (message && std::holds_alternative<net::Hello>(*message)) {
                admit(event.peer, std::get<net::Hello>(*message));
            } else {
                notice("dropped " + net::addressText(event.peer->address) + ": it did not say hello first");
                enet_peer_reset(event.peer);
            }
            break;
        }
        case ENET_EVENT_TYPE_NONE: break;
    }
}

namespace {

// Connecting or connected: a slot that is on its way out (refused, dropped) waits for no hello.
bool mayYetSayHello(const ENetPeer& peer) {
    return peer.state >= ENET_PEER_STATE_CONNECTING && peer.state <= ENET_PEER_STATE_CONNECTED;
}

}  // namespace

// Joiners relayed through the lobby all come from its address, each from the port of its own pair.
bool NetHost::sameSender(const ENetAddress& a, const ENetAddress& b) const {
    return a.host == b.host && (a.port == b.port || pathOf(a) != net::MeetingPath::relayed);
}

// At most waitingPerAddress connections of one address wait for their hello, and a second one of an
// address never takes the last free slot, which stays for a machine of another.
bool NetHost::roomForNewcomer(const ENetPeer* peer) const {
    int sameAddress = 0;
    int free = 0;
    for (std::size_t p = 0; p < host->peerCount; ++p) {
        const ENetPeer* other = &host->peers[p];
        if (other->state == ENET_PEER_STATE_DISCONNECTED) {
            ++free;
        } else if (other != peer && mayYetSayHello(*other) && !admitted(other) &&
                   sameSender(other->address, peer->address)) {
            ++sameAddress;
        }
    }
    return sameAddress < waitingPerAddress && (sameAddress == 0 || free > 0);
}

void NetHost::admit(ENetPeer* peer, const net::Hello& hello) {
    const std::string ours = std::string("kelvo ") + gameVersion + " (protocol " +
                             std::to_string(config.protocol) + ")";
    const std::string theirs = "kelvo " + hello.gameVersion + " (protocol " + std::to_string(hello.protocol) + ")";
    if (hello.protocol != config.protocol || hello.gameVersion != gameVersion) {
        refuse(peer, "the host runs " + ours + ", this machine " + theirs, "it runs " + theirs);
    } else if (hello.contentHash != config.content.whole) {
        const ContentDifference difference = contentDifference(config.content, hello);
        refuse(peer, difference.reason, difference.notice);
    } else if (hello.watch) {
        seatSpectator(peer, hello);
    } else if (started) {
        refuse(peer, "the match has already started", "the match has already started");
    } else if (humans() >= config.humanLimit) {
        const std::string full = "the host is full (" + std::to_string(config.humanLimit) + " humans)";
        refuse(peer, full, full);
    } else {
        Joiner& j = joiners[joinerCount++];
        j = Joiner{peer, hello.skin, hello.name, 0, true};
        const auto slot = static_cast<std::size_t>(peer - host->peers);
        if (slot < connectedBy.size()) j.path = connectedBy[slot];
        notice(hello.name + " joined from " + net::addressText(peer->address));
        sendLobby();
    }
}

// Spectators are counted apart from the humans' limit. One that comes while a match runs waits in the
// lobby for the next.
void NetHost::seatSpectator(ENetPeer* peer, const net::Hello& hello) {
    if (spectatorCount >= net::maxSpectators) {
        const std::string full = "the host is full (" + std::to_string(net::maxSpectators) + " spectators)";
        refuse(peer, full, full);
        return;
    }
    watchers[spectatorCount++] = Joiner{peer, hello.skin, hello.name, net::watchingSlot, false};
    notice(hello.name + " watches from " + net::addressText(peer->address));
    if (!started) {
        sendLobby();
        return;
    }
    // The players hear of the lobby only once their match is over.
    net::Lobby list = lobby();
    list.yourSlot = net::watchingSlot;
    net::send(peer, list);
    enet_host_flush(host.get());
}

void NetHost::refuse(ENetPeer* peer, const std::string& reason, const std::string& why) {
    net::send(peer, net::Refuse{reason});
    enet_peer_disconnect_later(peer, 0);
    notice("refused " + net::addressText(peer->address) + ": " + why);
}

void NetHost::handleMessage(int joiner, const net::Message& message) {
    // The last actions and hashes of a match this machine has ended may still be on their way.
    const bool ofLastMatch = !started && joiners[joiner].played;
    if (ofLastMatch && (std::holds_alternative<net::Inputs>(message) || std::holds_alternative<net::Hash>(message))) {
        return;
    }
    if (std::holds_alternative<net::Back>(message)) {
        joiners[joiner].back = true;
    } else if (const auto* inputs = std::get_if<net::Inputs>(&message)) {
        // Between the start and this machine's first frame they are early: sent again until acknowledged.
        if (!started || (session && inputs->humans != session->inputs().humans())) {
            drop(joiner, "sent actions out of turn");
        } else if (session) {
            takeInputs(joiner, *inputs);
        }
    } else if (const auto* hash = std::get_if<net::Hash>(&message)) {
        checkHash(joiner, *hash);
    } else if (const auto* pong = std::get_if<net::Pong>(&message)) {
        pingStamp[joiner] = pong->stamp;
    } else {
        drop(joiner, "sent a message only a host sends");
    }
}

// A spectator only says what it holds, at checkpoints its hash, and when it is back from a final table.
void NetHost::handleSpectatorMessage(int spectator, const net::Message& message) {
    Joiner& s = watchers[spectator];
    // The last acknowledgements and hashes of a match it watched may still be on their way.
    const bool ofLastMatch = !s.playing && s.played;
    if (ofLastMatch && (std::holds_alternative<net::Inputs>(message) || std::holds_alternative<net::Hash>(message))) {
        return;
    }
    if (std::holds_alternative<net::Back>(message)) {
        s.back = true;
    } else if (const auto* inputs = std::get_if<net::Inputs>(&message)) {
        const bool acts = std::any_of(inputs->of.begin(), inputs->of.end(),
                                      [](const net::HumanInputs& human) { return human.count > 0; });
        if (!started || !s.playing || (session && inputs->humans != session->inputs().humans())) {
            dropSpectator(spectator, "sent actions out of turn");
        } else if (acts) {
            dropSpectator(spectator, "sent actions, though it only watches");
        } else if (session) {
            // Unreliable, an older packet may come after a newer one: what it holds only grows.
            for (int h = 0; h < maxHumans; ++h) s.holds[h] = std::max(s.holds[h], inputs->known[h]);
            s.frame = inputs->frame;
        }
    } else if (const auto* hash = std::get_if<net::Hash>(&message)) {
        if (s.playing) {
            checkSpectatorHash(spectator, *hash);
        } else {
            dropSpectator(spectator, "sent a hash for a frame that was not checked");
        }
    } else {
        dropSpectator(spectator, "sent a message a spectator does not send");
    }
}

// A joiner speaks for its own human only. Its actions count as life when they bring the match on, or when
// the match owes it nothing: a joiner that only repeats itself while the others wait for it is silent.
void NetHost::takeInputs(int joiner, const net::Inputs& inputs) {
    Joiner& j = joiners[joiner];
    const std::uint32_t before = session->inputs().knownBelow(j.slot);
    const net::HumanInputs& own = inputs.of[j.slot];
    for (int k = 0; k < own.count; ++k) {
        if (!session->learn(j.slot, own.first + static_cast<std::uint32_t>(k), own.actions[k])) {
            drop(joiner, "sent actions too far ahead");
            return;
        }
    }
    const std::uint32_t after = session->inputs().knownBelow(j.slot);
    if (after > before || after > session->nextFrame()) j.lastInput = net::Clock::now();
    // Unreliable, an older packet may come after a newer one, and after the last: what it holds only grows.
    for (int h = 0; h < maxHumans; ++h) j.holds[h] = std::max(j.holds[h], inputs.known[h]);
    j.trip.held(inputs.known[session->ownHuman()], net::Clock::now());
    j.frame = inputs.frame;
    j.ahead = inputs.ahead;
}

// A machine's hash is for a checkpoint after its last one, on frames it has confirmed.
NetHost::HashVerdict NetHost::judgeHash(Joiner& j, const net::Hash& theirs) {
    if (!started || theirs.frame % net::hashInterval != 0 || theirs.frame <= j.lastHashed) {
        return HashVerdict::notChecked;
    }
    j.lastHashed = theirs.frame;
    std::uint64_t ours = 0;
    if (hashes.find(theirs.frame, ours)) return ours == theirs.hash ? HashVerdict::same : HashVerdict::differs;
    j.early[theirs.frame / net::hashInterval % j.early.size()] = theirs;
    return HashVerdict::early;
}

void NetHost::checkHash(int joiner, const net::Hash& theirs) {
    switch (judgeHash(joiners[joiner], theirs)) {
        case HashVerdict::notChecked: drop(joiner, "sent a hash for a frame that was not checked"); break;
        case HashVerdict::differs: outOfStep(joiner, theirs.frame); break;
        case HashVerdict::early:
        case HashVerdict::same: break;
    }
}

// A spectator out of step shows a match that is not the one played: it is told so and goes.
void NetHost::checkSpectatorHash(int spectator, const net::Hash& theirs) {
    switch (judgeHash(watchers[spectator], theirs)) {
        case HashVerdict::notChecked: dropSpectator(spectator, "sent a hash for a frame that was not checked"); break;
        case HashVerdict::differs: spectatorOutOfStep(spectator, theirs.frame); break;
        case HashVerdict::early:
        case HashVerdict::same: break;
    }
}

bool NetHost::spectatorInStep(int spectator, std::uint32_t frame, std::uint64_t ours) {
    const Joiner& s = watchers[spectator];
    const net::Hash& early = s.early[frame / net::hashInterval % s.early.size()];
    if (early.frame != frame || early.hash == ours) return true;
    spectatorOutOfStep(spectator, frame);
    return false;
}

void NetHost::spectatorOutOfStep(int spectator, std::uint32_t frame) {
    net::send(watchers[spectator].peer, net::Desync{frame});
    dropSpectator(spectator, "went out of step at frame " + std::to_string(frame));
}

void NetHost::confirmHash(std::uint32_t frame, std::uint64_t hash) {
    hashes.put(frame, hash);
    for (int k = 0; k < spectatorCount;) {
        if (!watchers[k].playing || spectatorInStep(k, frame, hash)) ++k;
    }
    for (int k = 0; k < joinerCount; ++k) {
        Joiner& j = joiners[k];
        if (!j.playing) continue;
        const net::Hash& early = j.early[frame / net::hashInterval % j.early.size()];
        if (early.frame == frame) {
            if (early.hash != hash) outOfStep(k, frame);
        } else if (j.lastHashed + hashlessCheckpoints * net::hashInterval < frame) {
            drop(k, "sent no hash for " + std::to_string(hashlessCheckpoints) + " checkpoints");
        }
    }
}

// The host's match is the reference: the machine that disagrees is told so and leaves, and a bot plays on.
void NetHost::outOfStep(int joiner, std::uint32_t frame) {
    if (!joiners[joiner].playing) return;
    net::send(joiners[joiner].peer, net::Desync{frame});
    drop(joiner, "went out of step at frame " + std::to_string(frame));
}

void NetHost::drop(int joiner, const std::string& why) {
    Joiner& j = joiners[joiner];
    const std::string who = j.name + " (" + net::addressText(j.peer->address) + ")";
    if (why != "left") {
        // Told why, then let go once the word has gone out (or ENet gives up on it).
        net::send(j.peer, net::Dropped{"it " + why});
        enet_peer_disconnect_later(j.peer, 0);
        enet_host_flush(host.get());
    }
    if (!started) {
        notice(who + " " + why);
        removeJoiner(joiner);
        sendLobby();
        return;
    }
    j.playing = false;
    j.peer = nullptr;
    // A joiner that saw the match end goes without having left it, and is gone from the lobby.
    if (ending || game.matchOver) {
        notice(who + " " + why);
        return;
    }
    // From the first frame it owes on, everywhere alike, the bots' rules steer its fighter.
    const std::uint32_t from = session ? session->inputs().knownBelow(j.slot) : 0;
    if (session) session->leave(j.slot, from);
    for (int k = 0; k < joinerCount; ++k) {
        if (joiners[k].playing) net::send(joiners[k].peer, net::Left{j.slot, from});
    }
    for (int s = 0; s < spectatorCount; ++s) {
        if (watchers[s].playing) net::send(watchers[s].peer, net::Left{j.slot, from});
    }
    notice(j.name + " " + why + ", a bot plays on");
}

void NetHost::removeJoiner(int joiner) {
    for (int k = joiner; k + 1 < joinerCount; ++k) joiners[k] = joiners[k + 1];
    --joinerCount;
}

void NetHost::dropSpectator(int spectator, const std::string& why) {
    Joiner& s = watchers[spectator];
    const std::string who = s.name + " (" + net::addressText(s.peer->address) + ")";
    if (why.empty()) {
        notice(who + " stopped watching");
    } else {
        net::send(s.peer, net::Dropped{"it " + why});
        enet_peer_disconnect_later(s.peer, 0);
        enet_host_flush(host.get());
        notice(who + " " + why + " and watches no more");
    }
    for (int k = spectator; k + 1 < spectatorCount; ++k) watchers[k] = watchers[k + 1];
    --spectatorCount;
    if (!started) sendLobby();
}

net::Lobby NetHost::lobby() const {
    net::Lobby list;
    list.count = humans();
    list.skins[0] = config.ownSkin;
    list.names[0] = config.name;
    for (int j = 0; j < joinerCount; ++j) {
        list.skins[j + 1] = joiners[j].skin;
        list.names[j + 1] = joiners[j].name;
    }
    list.spectators = spectatorCount;
    for (int s = 0; s < spectatorCount; ++s) list.spectatorNames[s] = watchers[s].name;
    return list;
}

void NetHost::sendLobby() {
    net::Lobby list = lobby();
    for (int j = 0; j < joinerCount; ++j) {
        list.yourSlot = j + 1;
        net::send(joiners[j].peer, list);
    }
    list.yourSlot = net::watchingSlot;
    for (int s = 0; s < spectatorCount; ++s) net::send(watchers[s].peer, list);
    enet_host_flush(host.get());
}

double NetHost::measureRoundTrip() {
    double worst = 0.0;
    pingStamp.fill(0);
    for (int round = 1; round <= pingRounds; ++round) {
        const auto sent = net::Clock::now();
        for (int j = 0; j < joinerCount; ++j) net::send(joiners[j].peer, net::Ping{static_cast<std::uint32_t>(round)});
        enet_host_flush(host.get());
        auto answered = [&] {
            for (int j = 0; j < joinerCount; ++j) {
                if (pingStamp[j] != static_cast<std::uint32_t>(round)) return false;
            }
            return true;
        };
        while (!answered() && net::secondsSince(sent) < pingRoundSeconds) service(1);
        worst = std::max(worst, net::secondsSince(sent));
    }
    return worst;
}

void NetHost::start(net::Start& settings) {
    const net::Lobby list = lobby();
    settings.humans = list.count;
    settings.humanSkins = list.skins;
    settings.humanNames = list.names;
    for (int j = 0; j < joinerCount; ++j) {
        Joiner& joiner = joiners[j];
        joiner.slot = j + 1;
        joiner.played = true;
        joiner.back = false;
        forgetMatch(joiner);
        net::send(joiner.peer, settings);
    }
    // A spectator still at the last match's final table sits this one out and watches the next.
    for (int s = 0; s < spectatorCount; ++s) {
        Joiner& spectator = watchers[s];
        spectator.playing = spectator.back;
        if (!spectator.playing) continue;
        spectator.played = true;
        spectator.back = false;
        forgetMatch(spectator);
        net::send(spectator.peer, settings);
    }
    stoppedEarly = false;
    enet_host_flush(host.get());
    hashes = HashLog{};
    lastSentFrame = 0;
    started = true;
}

void NetHost::forgetMatch(Joiner& joiner) {
    joiner.lastInput = {};
    joiner.holds = {};
    joiner.frame = 0;
    joiner.ahead = 0;
    joiner.lastHashed = 0;
    joiner.early = {};
    joiner.trip = RoundTrip{};
}

void NetHost::endMatch() {
    if (!started) return;
    sendFinish();
    for (int s = 0; s < spectatorCount; ++s) watchers[s].playing = false;
    started = false;
    ending = false;
    session = nullptr;
    for (int j = joinerCount - 1; j >= 0; --j) {
        if (!joiners[j].playing) removeJoiner(j);
    }
    sendLobby();
}

int NetHost::spectatorsBack() const {
    int back = 0;
    for (int s = 0; s < spectatorCount; ++s) back += watchers[s].back ? 1 : 0;
    return back;
}

std::optional<std::string> NetHost::awayJoiner() const {
    for (int j = 0; j < joinerCount; ++j) {
        if (!joiners[j].back) return joiners[j].name;
    }
    return std::nullopt;
}

void NetHost::play(RollbackSession& match) {
    session = &match;
    for (int j = 0; j < joinerCount; ++j) {
        joiners[j].lastInput = net::Clock::now();
        // Gone between the start and the first frame: a bot plays for it from the first.
        if (!joiners[j].playing) session->leave(joiners[j].slot, 0);
    }
}

void NetHost::exchange() {
    service(0);
    if (!session) return;
    for (int j = 0; j < joinerCount; ++j) {
        Joiner& joiner = joiners[j];
        const bool owing = owesInput(joiner);
        if (joiner.playing && owing && net::secondsSince(joiner.lastInput) > net::dropSeconds) {
            drop(j, "sent no input for 3 seconds");
        } else if (!owing) {
            joiner.lastInput = net::Clock::now();
        }
    }
    // Every frame, and while the match waits often enough that a lost packet is soon made good.
    if (session->nextFrame() == lastSentFrame && net::secondsSince(lastSent) < net::resendSeconds) return;
    lastSent = net::Clock::now();
    lastSentFrame = session->nextFrame();
    for (int j = 0; j < joinerCount; ++j) {
        if (joiners[j].playing) sendInputs(j);
    }
    for (int s = 0; s < spectatorCount;) {
        if (watchers[s].playing && fallenBehind(watchers[s])) {
            dropSpectator(s, "fell too far behind the match");
            continue;
        }
        if (watchers[s].playing) net::sendUnreliable(watchers[s].peer, inputsFor(watchers[s]));
        ++s;
    }
    enet_host_flush(host.get());
}

// Its next actions would be older than this machine keeps.
bool NetHost::fallenBehind(const Joiner& spectator) const {
    const InputHistory& history = session->inputs();
    for (int h = 0; h < history.humans(); ++h) {
        const std::uint32_t known = std::min(history.knownBelow(h), history.leftFrom(h));
        if (known > spectator.holds[h] + spectatorLag) return true;
    }
    return false;
}

// The match waits for this joiner's actions, and not because it waits itself: a joiner whose actions reach
// further than another's may be held up by that one, as this machine is.
bool NetHost::owesInput(const Joiner& joiner) const {
    const InputHistory& history = session->inputs();
    const std::uint32_t known = history.knownBelow(joiner.slot);
    if (known > session->nextFrame()) return false;
    for (int k = 0; k < joinerCount; ++k) {
        if (joiners[k].playing && history.knownBelow(joiners[k].slot) < known) return false;
    }
    return true;
}

int NetHost::aheadOf(const Joiner& joiner) const {
    const double frameSeconds = 1.0 / game.targetRate;
    const double oneWay = joiner.peer->roundTripTime / 2000.0 / frameSeconds;
    return static_cast<int>(std::lround(static_cast<double>(session->nextFrame()) -
                                        (static_cast<double>(joiner.frame) + oneWay)));
}

double NetHost::matchRoundTrip() const {
    double worst = -1.0;
    for (int j = 0; j < joinerCount; ++j) {
        if (joiners[j].playing) worst = std::max(worst, joiners[j].trip.seconds());
    }
    return worst;
}

double NetHost::framesAhead() const {
    double most = 0.0;
    if (!session) return most;
    for (int j = 0; j < joinerCount; ++j) {
        if (joiners[j].playing) most = std::max(most, (aheadOf(joiners[j]) - joiners[j].ahead) / 2.0);
    }
    return most;
}

void NetHost::sendInputs(int joiner) {
    Joiner& j = joiners[joiner];
    net::Inputs out = inputsFor(j);
    out.ahead = aheadOf(j);
    net::sendUnreliable(j.peer, out);
    j.trip.sent(out.known[session->ownHuman()], net::Clock::now());
}

net::Inputs NetHost::inputsFor(const Joiner& j) const {
    const InputHistory& history = session->inputs();
    net::Inputs out;
    out.frame = session->nextFrame();
    out.humans = history.humans();
    for (int h = 0; h < out.humans; ++h) {
        const std::uint32_t known = std::min(history.knownBelow(h), history.leftFrom(h));
        out.known[h] = known;
        if (h == j.slot || j.holds[h] >= known) continue;
        net::HumanInputs& human = out.of[h];
        human.first = j.holds[h];
        human.count = static_cast<int>(std::min<std::uint32_t>(known - human.first, net::inputSpan));
        for (int k = 0; k < human.count; ++k) {
            human.actions[k] = history.actionsFor(h, human.first + static_cast<std::uint32_t>(k));
        }
    }
    return out;
}

bool NetHost::everyoneHolds(std::uint32_t frame) const {
    if (!session) return true;  // back in the lobby
    for (int j = 0; j < joinerCount; ++j) {
        if (!joiners[j].playing) continue;
        for (int h = 0; h < session->inputs().humans(); ++h) {
            const std::uint32_t known = std::min(session->inputs().knownBelow(h), session->inputs().leftFrom(h));
            if (h != joiners[j].slot && joiners[j].holds[h] < std::min(frame, known)) return false;
        }
    }
    return true;
}

void NetHost::stopMatch(const std::string& reason) {
    for (int j = 0; j < joinerCount; ++j) {
        if (joiners[j].playing) net::send(joiners[j].peer, net::Stop{reason});
    }
    for (int s = 0; s < spectatorCount; ++s) {
        if (watchers[s].playing) net::send(watchers[s].peer, net::Stop{reason});
    }
    stoppedEarly = true;
    endMatch();
}

// The spectators trail the match: what they lack of it goes reliably, then the frame it ended at, so that
// they play on to there while this machine is back in its lobby.
void NetHost::sendFinish() {
    if (!session || stoppedEarly) return;
    for (int s = 0; s < spectatorCount;) {
        Joiner& spectator = watchers[s];
        if (!spectator.playing) {
            ++s;
            continue;
        }
        if (fallenBehind(spectator)) {
            dropSpectator(s, "fell too far behind the match");
            continue;
        }
        for (int packet = 0; packet < finishPackets; ++packet) {
            const net::Inputs rest = inputsFor(spectator);
            bool any = false;
            for (int h = 0; h < rest.humans; ++h) {
                if (rest.of[h].count == 0) continue;
                any = true;
                spectator.holds[h] = rest.of[h].first + static_cast<std::uint32_t>(rest.of[h].count);
            }
            if (!any) break;
            net::send(spectator.peer, rest);
        }
        net::send(spectator.peer, net::Finish{session->nextFrame()});
        ++s;
    }
}

void NetHost::close() {
    if (!host) return;
    announcer.withdraw(host->socket);
    for (int j = 0; j < joinerCount; ++j) {
        if (joiners[j].playing) enet_peer_disconnect_later(joiners[j].peer, 0);
    }
    for (int s = 0; s < spectatorCount; ++s) enet_peer_disconnect_later(watchers[s].peer, 0);
    const auto since = net::Clock::now();
    auto anyConnected = [&] {
        for (std::size_t p = 0; p < host->peerCount; ++p) {
            if (host->peers[p].state != ENET_PEER_STATE_DISCONNECTED) return true;
        }
        return false;
    };
    ENetEvent event;
    while (anyConnected() && net::secondsSince(since) < closeSeconds) {
        if (enet_host_service(host.get(), &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE) {
            enet_packet_destroy(event.packet);
        }
    }
    for (net::RelayWay& relay : relays) relay.end(outgoing);
    sendDatagrams();
    keepTotals();
    host.reset();
}

void NetHost::notice(const std::string& text) {
    if (noticeCount < static_cast<int>(notices.size())) notices[noticeCount++] = text;
}

bool NetHost::takeNotice(std::string& text) {
    if (noticeCount == 0) return false;
    text = notices[0];
    for (int i = 1; i < noticeCount; ++i) notices[i - 1] = notices[i];
    --noticeCount;
    return true;
}

long NetHost::bytesSent() const { return host ? static_cast<long>(host->totalSentData) : sentTotal; }
long NetHost::bytesReceived() const { return host ? static_cast<long>(host->totalReceivedData) : receivedTotal; }

void NetHost::keepTotals() {
    sentTotal = static_cast<long>(host->totalSentData);
    receivedTotal = static_cast<long>(host->totalReceivedData);
}
