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
    const int peers = std::clamp(config.humanLimit, 1, maxHumans) - 1 + refusalRoom;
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
    return announcer.take(from, data, size);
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
    game.local = {host->address.host, host->address.port};
    announcer.service(host->socket, game);
    std::string news;
    if (announcer.takeNews(news)) notice(news);
}

// A connection that holds a slot without saying who it is would keep others out.
void NetHost::dropSilentNewcomers() {
    if (!host) return;
    for (std::size_t p = 0; p < host->peerCount && p < connectedAt.size(); ++p) {
        ENetPeer* peer = &host->peers[p];
        if (peer->state != ENET_PEER_STATE_CONNECTED || joinerOf(peer) >= 0) continue;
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

void NetHost::handle(ENetEvent& event) {
    const int joiner = joinerOf(event.peer);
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
            if (slot < connectedAt.size()) connectedAt[slot] = net::Clock::now();
            break;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
            if (joiner >= 0) drop(joiner, "left");
            break;
        case ENET_EVENT_TYPE_RECEIVE: {
            const std::optional<net::Message> message =
                net::readMessage(event.packet->data, event.packet->dataLength, config.limits);
            enet_packet_destroy(event.packet);
            if (joiner >= 0 && message) {
                handleMessage(joiner, *message);
            } else if (joiner >= 0) {
                drop(joiner, "sent a malformed packet");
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

// At most waitingPerAddress connections of one address wait for their hello, and a second one of an
// address never takes the last free slot, which stays for a machine of another.
bool NetHost::roomForNewcomer(const ENetPeer* peer) const {
    int sameAddress = 0;
    int free = 0;
    for (std::size_t p = 0; p < host->peerCount; ++p) {
        const ENetPeer* other = &host->peers[p];
        if (other->state == ENET_PEER_STATE_DISCONNECTED) {
            ++free;
        } else if (other != peer && mayYetSayHello(*other) && joinerOf(other) < 0 &&
                   other->address.host == peer->address.host) {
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
    } else if (started) {
        refuse(peer, "the match has already started", "the match has already started");
    } else if (humans() >= config.humanLimit) {
        const std::string full = "the host is full (" + std::to_string(config.humanLimit) + " humans)";
        refuse(peer, full, full);
    } else {
        Joiner& j = joiners[joinerCount++];
        j = Joiner{peer, hello.skin, hello.name, 0, true};
        notice(hello.name + " joined from " + net::addressText(peer->address));
        sendLobby();
    }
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
    j.holds = inputs.known;
    j.frame = inputs.frame;
    j.ahead = inputs.ahead;
}

// A joiner's hash is for a checkpoint after its last one, on frames it has confirmed: compared at once when
// this machine has confirmed that checkpoint too, else when it does.
void NetHost::checkHash(int joiner, const net::Hash& theirs) {
    Joiner& j = joiners[joiner];
    if (!started || theirs.frame % net::hashInterval != 0 || theirs.frame <= j.lastHashed) {
        drop(joiner, "sent a hash for a frame that was not checked");
        return;
    }
    j.lastHashed = theirs.frame;
    std::uint64_t ours = 0;
    if (hashes.find(theirs.frame, ours)) {
        compareHash(joiner, theirs.frame, ours, theirs.hash);
        return;
    }
    j.early[theirs.frame / net::hashInterval % j.early.size()] = theirs;
}

void NetHost::confirmHash(std::uint32_t frame, std::uint64_t hash) {
    hashes.put(frame, hash);
    for (int k = 0; k < joinerCount; ++k) {
        Joiner& j = joiners[k];
        if (!j.playing) continue;
        const net::Hash& early = j.early[frame / net::hashInterval % j.early.size()];
        if (early.frame == frame) {
            compareHash(k, frame, hash, early.hash);
        } else if (j.lastHashed + hashlessCheckpoints * net::hashInterval < frame) {
            drop(k, "sent no hash for " + std::to_string(hashlessCheckpoints) + " checkpoints");
        }
    }
}

// The host's match is the reference: the machine that disagrees is told so and leaves, and a bot plays on.
void NetHost::compareHash(int joiner, std::uint32_t frame, std::uint64_t ours, std::uint64_t theirs) {
    if (ours == theirs || !joiners[joiner].playing) return;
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
    // A joiner that saw the match end goes without having left it.
    if (ending || game.matchOver) return;
    // From the first frame it owes on, everywhere alike, the bots' rules steer its fighter.
    const std::uint32_t from = session ? session->inputs().knownBelow(j.slot) : 0;
    if (session) session->leave(j.slot, from);
    for (int k = 0; k < joinerCount; ++k) {
        if (joiners[k].playing) net::send(joiners[k].peer, net::Left{j.slot, from});
    }
    notice(j.name + " " + why + ", a bot plays on");
}

void NetHost::removeJoiner(int joiner) {
    for (int k = joiner; k + 1 < joinerCount; ++k) joiners[k] = joiners[k + 1];
    --joinerCount;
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
    return list;
}

void NetHost::sendLobby() {
    net::Lobby list = lobby();
    for (int j = 0; j < joinerCount; ++j) {
        list.yourSlot = j + 1;
        net::send(joiners[j].peer, list);
    }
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
}

void NetHost::endMatch() {
    if (!started) return;
    started = false;
    ending = false;
    session = nullptr;
    for (int j = joinerCount - 1; j >= 0; --j) {
        if (!joiners[j].playing) removeJoiner(j);
    }
    sendLobby();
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
    enet_host_flush(host.get());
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

double NetHost::framesAhead() const {
    double most = 0.0;
    if (!session) return most;
    for (int j = 0; j < joinerCount; ++j) {
        if (joiners[j].playing) most = std::max(most, (aheadOf(joiners[j]) - joiners[j].ahead) / 2.0);
    }
    return most;
}

void NetHost::sendInputs(int joiner) {
    const Joiner& j = joiners[joiner];
    const InputHistory& history = session->inputs();
    net::Inputs out;
    out.frame = session->nextFrame();
    out.ahead = aheadOf(j);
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
    net::sendUnreliable(j.peer, out);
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
    endMatch();
}

void NetHost::close() {
    if (!host) return;
    announcer.withdraw(host->socket);
    for (int j = 0; j < joinerCount; ++j) {
        if (joiners[j].playing) enet_peer_disconnect_later(joiners[j].peer, 0);
    }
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
