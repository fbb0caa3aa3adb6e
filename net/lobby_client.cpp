/*
 * Drives a joiner's exchange with a lobby without touching a socket: service() and take() append
 * datagrams to `out` for the caller to send, and time comes in as `now`. One question is open at a
 * time; an answer closes it, and silence for retrySeconds sends it again. Listing runs until
 * meet() replaces it, and once the introduction has come the punch takes over service().
 */
#include "net/lobby_client.h"

#include <random>

namespace net {

LobbyClient::LobbyClient() {
    std::random_device device;
    nonce = device();
    // Non-zero: a zero token is no meeting's.
    do token = (std::uint64_t{device()} << 32) | device(); while (token == 0);
}

void LobbyClient::aim(const lobby::Endpoint& lobbyEndpoint, const std::string& wantedVersion) {
    lobbyAt = lobbyEndpoint;
    version = wantedVersion;
}

void LobbyClient::list(double now) {
    if (meeting()) return;
    wantList = true;
    nextListing = now;
}

void LobbyClient::meet(std::uint32_t gameId, const lobby::Endpoint& local) {
    wantList = false;
    meetingGame = gameId;
    ownLocal = local;
    // Drops an open listing question, so the next service() asks for the introduction at once. A
    // list page still on its way is then ignored, because meeting() holds for any gameId but 0.
    questionOpen = false;
    lastAsked = -1.0;
    refusal.clear();
}

void LobbyClient::ask(const lobby::Body& body, double now, std::vector<Datagram>& out) {
    lobby::Message message;
    message.header.nonce = nonce;
    message.header.cookie = cookie;
    message.body = body;
    out.push_back({lobbyAt, lobby::write(message)});
    lastAsked = now;
    questionOpen = true;
}

void LobbyClient::service(double now, std::vector<Datagram>& out) {
    if (punch.begun()) {
        punch.service(now, out);
        return;
    }
    const bool retry = questionOpen && now - lastAsked >= retrySeconds;
    if (meeting()) {
        if (!refusal.empty()) return;
        if (!questionOpen || retry) ask(lobby::Introduce{meetingGame, ownLocal, token}, now, out);
        return;
    }
    if (!wantList) return;
    if (retry) {
        ask(lobby::Query{version, pageOffset}, now, out);
    } else if (!questionOpen && now >= nextListing) {
        // A new listing gathers in `pending` from the first page on, while `games` keeps the last
        // whole one.
        pageOffset = 0;
        pendingCount = 0;
        ask(lobby::Query{version, 0}, now, out);
    }
}

bool LobbyClient::take(const lobby::Endpoint& from, const std::uint8_t* data, std::size_t size, double now,
                       std::vector<Datagram>& out) {
    if (!lobby::looksLikeLobby(data, size)) return false;
    const std::optional<lobby::Message> message = lobby::read(data, size);
    if (!(from == lobbyAt)) {
        // Only the other side of a meeting speaks to this socket in the lobby's words.
        return message && punch.take(from, *message, out);
    }
    if (!message || message->header.nonce != nonce) return true;
    if (std::holds_alternative<lobby::Challenge>(message->body)) {
        // The question goes again at once, now with the proof of this address.
        cookie = message->header.cookie;
        if (questionOpen) lastAsked = now - retrySeconds;
        service(now, out);
    } else if (const auto* page = std::get_if<lobby::ListPage>(&message->body)) {
        // The offset must be the one asked for, so a page that arrives twice is not added twice to
        // a listing.
        if (!meeting() && questionOpen && page->offset == pageOffset) {
            // Taken before takePage(), which may date lastAsked back.
            roundTrip = now - lastAsked;
            takePage(*page, now);
            service(now, out);
        }
    } else if (const auto* introduction = std::get_if<lobby::Introduction>(&message->body)) {
        // A repeated introduction must not restart a punch under way.
        if (meeting() && !punch.begun() && introduction->gameId == meetingGame && introduction->punchToken == token) {
            questionOpen = false;
            punch.begin(*introduction, false, now);
            punch.service(now, out);
        }
    } else if (const auto* refused = std::get_if<lobby::Refused>(&message->body)) {
        takeRefusal(refused->reason);
    }
    return true;
}

void LobbyClient::takePage(const lobby::ListPage& page, double now) {
    questionOpen = false;
    for (const lobby::ListedGame& game : page.games) {
        if (pendingCount < capacity) pending[pendingCount++] = game;
    }
    const int next = page.offset + static_cast<int>(page.games.size());
    // An empty page ends the listing too, or the same offset would be asked for without end. With
    // pages of 6 and a total of 20, the offsets go 0, 6, 12; the third page fills the 16 places,
    // and gamesListed still says 20.
    if (!page.games.empty() && next < page.total && pendingCount < capacity) {
        pageOffset = next;
        lastAsked = now - retrySeconds;  // asked at once by the service that follows
        questionOpen = true;
        return;
    }
    games = pending;
    gameCount = pendingCount;
    gamesListed = page.total;
    listed = true;
    nextListing = now + refreshSeconds;
}

void LobbyClient::takeRefusal(lobby::Refusal reason) {
    // Too many questions from this address: the next try, a second on, is within the limit again.
    if (reason == lobby::Refusal::limit) return;
    if (!meeting()) return;
    questionOpen = false;
    // A refusal that is not empty also stops service() from asking, until meet() clears it.
    refusal = reason == lobby::Refusal::unknownGame ? "the game is no longer listed at the lobby"
              : reason == lobby::Refusal::closed    ? "the game has started or has no free place"
                                                    : "the lobby refused the meeting";
}

}  // namespace net
