/*
 * Opens a direct way between two machines that a lobby has introduced. begin sets up the token and
 * addresses, service sends punches at intervals, and take answers the other side's and fixes the
 * path at the first valid arrival. Datagrams are only queued; the caller sends them.
 */
#include "net/hole_punch.h"

namespace net {

namespace {

void sendPunch(std::vector<Datagram>& out, const lobby::Endpoint& to, lobby::Body body) {
    lobby::Message message;
    message.body = std::move(body);
    out.push_back({to, lobby::write(message)});
}

}  // namespace

const char* pathName(MeetingPath path) {
    switch (path) {
        case MeetingPath::direct: return "direct";
        case MeetingPath::relayed: return "relayed";
        case MeetingPath::local: break;
    }
    return "local";
}

bool HolePunch::expects(const lobby::Endpoint& address) const {
    if (!begun()) return false;
    // The way found may be neither candidate, as a router can send from another port than the one
    // the lobby saw.
    if (found && way == address) return true;
    for (int i = 0; i < candidateCount; ++i) {
        if (candidates[i] == address) return true;
    }
    return false;
}

void HolePunch::begin(const lobby::Introduction& introduction, bool asHost, double now) {
    token = introduction.punchToken;
    host = asHost;
    candidateCount = 0;
    candidates[candidateCount++] = introduction.seen;
    // Behind the same router the reported address is the way; elsewhere it reaches nobody, or someone
    // else who does not know the token.
    if (introduction.local.ip != 0 && introduction.local.port != 0 && !(introduction.local == introduction.seen))
        candidates[candidateCount++] = introduction.local;
    started = now;
    // Below zero means nothing sent yet, so the first service punches at once.
    lastSent = -1.0;
    found = false;
    way = {};
}

void HolePunch::service(double now, std::vector<Datagram>& out) {
    if (!begun() || found || gaveUp(now)) return;
    if (lastSent >= 0.0 && now - lastSent < intervalSeconds) return;
    lastSent = now;
    // Every candidate is tried each round, since it is unknown which one gets through.
    for (int i = 0; i < candidateCount; ++i) sendPunch(out, candidates[i], lobby::Punch{token, host});
}

bool HolePunch::take(const lobby::Endpoint& from, const lobby::Message& message, std::vector<Datagram>& out) {
    if (!begun()) return false;
    const auto* punch = std::get_if<lobby::Punch>(&message.body);
    const auto* punched = std::get_if<lobby::Punched>(&message.body);
    // The side must be the opposite one too: our own punch coming back bears the same token but
    // must not count as a meeting.
    const bool theirs = (punch && punch->token == token && punch->fromHost != host) ||
                        (punched && punched->token == token && punched->fromHost != host);
    if (!theirs) return false;
    // An answer is as long as the punch: nobody gets more than they sent.
    if (punch) sendPunch(out, from, lobby::Punched{token, host});
    // Only the first arrival sets the way; later ones from other addresses are still answered but
    // do not move it. One that comes after giving up still counts.
    if (!found) {
        found = true;
        way = from;
    }
    return true;
}

std::optional<lobby::Message> readPunch(const std::uint8_t* data, std::size_t size) {
    std::optional<lobby::Message> message = lobby::read(data, size);
    // Other lobby messages are valid here but not punches, so they are left for whoever handles
    // them.
    if (!message || (message->header.kind != lobby::Kind::punch && message->header.kind != lobby::Kind::punched))
        return std::nullopt;
    return message;
}

}  // namespace net
