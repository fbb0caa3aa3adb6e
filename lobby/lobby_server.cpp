#include "lobby/lobby_server.h"

namespace lobby {

namespace {

std::uint64_t keyOf(const Endpoint& endpoint) { return (std::uint64_t{endpoint.ip} << 16) | endpoint.port; }

void send(std::vector<Outgoing>& out, const Endpoint& to, std::uint32_t nonce, std::uint64_t cookie, Body body) {
    Message message;
    message.header.nonce = nonce;
    message.header.cookie = cookie;
    message.body = std::move(body);
    out.push_back({to, write(message)});
}

bool fromClient(Kind kind) {
    return kind == Kind::registration || kind == Kind::removal || kind == Kind::query || kind == Kind::introduce;
}

}  // namespace

LobbyServer::LobbyServer(std::uint64_t key0, std::uint64_t key1, ServerLimits limits)
    : cookies(key0, key1), limits(limits), nextId(static_cast<std::uint32_t>(key0 >> 32) | 1) {
    games.reserve(static_cast<std::size_t>(limits.maxGames));
}

LobbyServer::AddressRecord* LobbyServer::recordFor(std::uint32_t ip, double now) {
    auto found = addresses.find(ip);
    if (found == addresses.end()) {
        // A full table is swept at most once a second, so that a flood of new senders costs no more.
        if (static_cast<int>(addresses.size()) >= limits.maxAddresses && now - lastSweep >= 1.0)
            forgetIdleAddresses(now);
        if (static_cast<int>(addresses.size()) >= limits.maxAddresses) return nullptr;
        found = addresses.emplace(ip, AddressRecord{}).first;
    }
    found->second.lastSeen = now;
    return &found->second;
}

void LobbyServer::receive(const Endpoint& from, const std::uint8_t* data, std::size_t size, double now,
                          std::vector<Outgoing>& out) {
    const std::optional<Message> message = read(data, size);
    if (!message || !fromClient(message->header.kind)) return;
    AddressRecord* record = recordFor(from.ip, now);
    if (!record) return;
    const Header& header = message->header;
    if (!cookies.valid(from, header.cookie, now)) {
        // The challenge is 16 bytes, no larger than the smallest message: a forged sender gains nothing. It
        // counts against the limit of the message's own kind, so that a flood of queries from one router
        // keeps no host behind it from registering.
        if (takeChallenge(*record, header.kind, now))
            send(out, from, header.nonce, cookies.current(from, now), Challenge{});
        return;
    }
    if (const auto* registration = std::get_if<Registration>(&message->body)) {
        if (record->registrations.take(now, limits.registrationsPerSecond, limits.registrationBurst))
            registerGame(from, header, *registration, now, *record, out);
    } else if (std::holds_alternative<Removal>(message->body)) {
        removeGame(from);
    } else if (const auto* query = std::get_if<Query>(&message->body)) {
        if (record->queries.take(now, limits.queriesPerSecond, limits.queryBurst))
            answerQuery(from, header, *query, out);
        else
            send(out, from, header.nonce, 0, Refused{Refusal::limit});
    } else if (const auto* asked = std::get_if<Introduce>(&message->body)) {
        if (record->introductions.take(now, limits.introductionsPerSecond, limits.introductionBurst))
            introduce(from, header, *asked, out);
        else
            send(out, from, header.nonce, 0, Refused{Refusal::limit});
    }
}

bool LobbyServer::takeChallenge(AddressRecord& record, Kind kind, double now) {
    if (kind == Kind::registration || kind == Kind::removal)
        return record.registrations.take(now, limits.registrationsPerSecond, limits.registrationBurst);
    if (kind == Kind::introduce)
        return record.introductions.take(now, limits.introductionsPerSecond, limits.introductionBurst);
    return record.queries.take(now, limits.queriesPerSecond, limits.queryBurst);
}

void LobbyServer::registerGame(const Endpoint& from, const Header& header, const Registration& registration,
                               double now, AddressRecord& record, std::vector<Outgoing>& out) {
    const auto owned = gameByOwner.find(keyOf(from));
    if (owned != gameByOwner.end()) {
        Game& game = games[owned->second];
        game.registration = registration;
        game.ownerNonce = header.nonce;
        game.refreshed = now;
        send(out, from, header.nonce, 0, Registered{game.id});
        return;
    }
    if (record.games >= limits.gamesPerAddress) {
        send(out, from, header.nonce, 0, Refused{Refusal::limit});
        return;
    }
    if (static_cast<int>(games.size()) >= limits.maxGames) {
        send(out, from, header.nonce, 0, Refused{Refusal::full});
        return;
    }
    while (nextId == 0 || gameById.contains(nextId)) ++nextId;
    Game game{from, nextId++, header.nonce, registration, now};
    gameByOwner[keyOf(from)] = games.size();
    gameById[game.id] = games.size();
    games.push_back(std::move(game));
    ++record.games;
    send(out, from, header.nonce, 0, Registered{games.back().id});
}

void LobbyServer::removeGame(const Endpoint& owner) {
    const auto owned = gameByOwner.find(keyOf(owner));
    if (owned == gameByOwner.end()) return;
    const std::size_t index = owned->second;
    const auto record = addresses.find(owner.ip);
    if (record != addresses.end()) --record->second.games;
    gameById.erase(games[index].id);
    gameByOwner.erase(owned);
    // The last game takes the freed place.
    if (index + 1 != games.size()) {
        games[index] = std::move(games.back());
        gameByOwner[keyOf(games[index].owner)] = index;
        gameById[games[index].id] = index;
    }
    games.pop_back();
}

void LobbyServer::answerQuery(const Endpoint& from, const Header& header, const Query& query,
                              std::vector<Outgoing>& out) {
    ListPage page;
    page.offset = query.offset;
    for (const Game& game : games) {
        if (game.registration.version != query.version) continue;
        if (page.total >= page.offset && static_cast<int>(page.games.size()) < gamesPerPage) {
            const Registration& r = game.registration;
            page.games.push_back({game.id, r.name, r.level, r.players, r.freePlaces, r.open});
        }
        ++page.total;
    }
    send(out, from, header.nonce, 0, std::move(page));
}

void LobbyServer::introduce(const Endpoint& from, const Header& header, const Introduce& asked,
                            std::vector<Outgoing>& out) {
    const auto found = gameById.find(asked.gameId);
    if (found == gameById.end()) {
        send(out, from, header.nonce, 0, Refused{Refusal::unknownGame});
        return;
    }
    const Game& game = games[found->second];
    if (!game.registration.open || game.registration.freePlaces == 0) {
        send(out, from, header.nonce, 0, Refused{Refusal::closed});
        return;
    }
    Introduction toJoiner{game.id, game.owner, game.registration.local};
    Introduction toHost{game.id, from, asked.local};
    toJoiner.punchToken = asked.punchToken;
    toHost.punchToken = asked.punchToken;
    send(out, from, header.nonce, 0, toJoiner);
    send(out, game.owner, game.ownerNonce, 0, toHost);
}

void LobbyServer::expire(double now) {
    for (std::size_t i = games.size(); i-- > 0;) {
        if (now - games[i].refreshed > expirySeconds) removeGame(games[i].owner);
    }
    forgetIdleAddresses(now);
}

void LobbyServer::forgetIdleAddresses(double now) {
    lastSweep = now;
    std::erase_if(addresses, [&](const auto& entry) {
        return entry.second.games == 0 && now - entry.second.lastSeen > idleAddressSeconds;
    });
}

}  // namespace lobby
