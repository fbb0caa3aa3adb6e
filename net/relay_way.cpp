/*
 * Obtains a relay port from the lobby and binds this machine to it, one stage per answer. begin
 * starts by asking, an offer moves on to binding, and a bound reply that reports the peer too
 * makes the way ready. service repeats the current question on a timer, while take handles replies
 * and may ask again at once. Datagrams are only appended to out, for the caller to send.
 */
#include "net/relay_way.h"

#include <random>

namespace net {

void RelayWay::begin(const lobby::Endpoint& lobbyEndpoint, std::uint64_t pairToken, const lobby::Endpoint& peerSeen,
                     double now) {
    *this = RelayWay{};
    lobbyAt = lobbyEndpoint;
    token = pairToken;
    peer = peerSeen;
    nonce = std::random_device{}();
    stage = Stage::asking;
    started = now;
}

void RelayWay::send(const lobby::Endpoint& to, std::uint64_t cookie, lobby::Body body, double now,
                    std::vector<Datagram>& out) {
    lobby::Message message;
    message.header.nonce = nonce;
    message.header.cookie = cookie;
    message.body = std::move(body);
    out.push_back({to, lobby::write(message)});
    // Questions sent at once from take count too, so the next retry waits its full time after
    // them.
    lastSent = now;
}

void RelayWay::ask(double now, std::vector<Datagram>& out) {
    if (stage == Stage::asking) {
        send(lobbyAt, lobbyCookie, lobby::RelayRequest{token, peer}, now, out);
    } else if (stage == Stage::binding) {
        send(relayAt, relayCookie, lobby::RelayBind{token}, now, out);
    }
}

void RelayWay::service(double now, std::vector<Datagram>& out) {
    if (stage != Stage::asking && stage != Stage::binding) return;
    // A negative lastSent means nothing has been sent yet, so the first question does not wait.
    if (gaveUp(now) || (lastSent >= 0.0 && now - lastSent < retrySeconds)) return;
    ask(now, out);
}

// Returns whether the message belonged to this exchange, even if it changed nothing.
bool RelayWay::take(const lobby::Endpoint& from, const lobby::Message& message, double now,
                    std::vector<Datagram>& out) {
    if (!begun() || message.header.nonce != nonce) return false;
    const bool fromLobby = from == lobbyAt;
    const bool fromRelay = offered() && from == relayAt;
    if (!fromLobby && !fromRelay) return false;
    if (std::holds_alternative<lobby::Challenge>(message.body)) {
        // Each port proves this address to itself: the question goes again at once with its cookie.
        (fromLobby ? lobbyCookie : relayCookie) = message.header.cookie;
        ask(now, out);
    } else if (const auto* offer = std::get_if<lobby::RelayOffer>(&message.body)) {
        // A repeated offer finds the stage already past asking and is ignored.
        if (fromLobby && stage == Stage::asking) {
            relayAt = {lobbyAt.ip, offer->port};
            stage = Stage::binding;
            ask(now, out);
        }
    } else if (const auto* bound = std::get_if<lobby::RelayBound>(&message.body)) {
        // Until the other side binds, this one binds again each retry, which keeps its router's way open.
        if (fromRelay && bound->peerBound) stage = Stage::ready;
    } else if (const auto* refusal = std::get_if<lobby::Refused>(&message.body)) {
        // Too many questions from this address: the next retry is within the limit again.
        if (refusal->reason == lobby::Refusal::limit) return true;
        stage = Stage::refused;
        refused = refusal->reason == lobby::Refusal::full ? "the lobby's relay is full"
                                                          : "the lobby would not relay this machine";
    }
    return true;
}

bool RelayWay::gaveUp(double now) const {
    // started is set only in begin, so asking and binding share one time limit.
    return stage == Stage::refused || ((stage == Stage::asking || stage == Stage::binding) && now - started > giveUpSeconds);
}

void RelayWay::end(std::vector<Datagram>& out) {
    // With no clock passed in, lastSent stands in for now and keeps its value.
    if (offered()) send(relayAt, relayCookie, lobby::RelayEnd{token}, lastSent, out);
    stage = Stage::ended;
}

}  // namespace net
