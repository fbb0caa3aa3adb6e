/*
 * Runs a lobby over datagrams: hosts list games, players browse them and are introduced, and pairs
 * can be lent a relay slot. A message enters through receive, which finds the record of its source
 * address, demands a valid cookie and hands it to one handler; replies are appended to out for the
 * caller to send. Introductions hand out the tokens that requestRelay and bindRelay later check.
 * Games sit in a dense vector indexed by the gameByOwner and gameById maps, and the three must
 * change together. Times are seconds passed in as now.
 */
#include "lobby/lobby_server.h"

#include "lobby/sip_hash.h"

namespace lobby {

namespace {

void send(std::vector<Outgoing>& out, const Endpoint& to, std::uint32_t nonce, std::uint64_t cookie, Body body,
          int via = -1) {
    Message message;
    message.header.nonce = nonce;
    message.header.cookie = cookie;
    message.body = std::move(body);
    out.push_back({to, write(message), via});
}

// Kinds not listed, such as the server's own replies, are ignored by receive; relayBind is handled
// by receiveOnRelay instead.
bool fromClient(Kind kind) {
    return kind == Kind::registration || kind == Kind::removal || kind == Kind::query || kind == Kind::introduce ||
           kind == Kind::relayRequest;
}

RelayTable::Side otherSide(RelayTable::Side side) {
    return side == RelayTable::Side::host ? RelayTable::Side::joiner : RelayTable::Side::host;
}

}  // namespace

// Ids start from the upper half of key0 with the lowest bit set, so the first is never 0: an upper
// half of 16 gives 17.
LobbyServer::LobbyServer(std::uint64_t key0, std::uint64_t key1, ServerLimits limits,
                         std::vector<std::uint16_t> relayPorts)
    : cookies(key0, key1), tokenKey0(key0), tokenKey1(key1), limits(limits),
      relayTable(std::move(relayPorts), limits.relayBytesPerSecond, limits.relaySlotsPerAddress),
      nextId(static_cast<std::uint32_t>(key0 >> 32) | 1) {
    games.reserve(static_cast<std::size_t>(limits.maxGames));
}

// Finds or makes the record that holds an address's limits and game count. Null means the table is
// full even after any sweep, and callers then drop the message unanswered; addresses already in
// the table are still served.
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
            introduce(from, header, *asked, now, out);
        else
            send(out, from, header.nonce, 0, Refused{Refusal::limit});
    } else if (const auto* request = std::get_if<RelayRequest>(&message->body)) {
        if (record->relayRequests.take(now, limits.relayRequestsPerSecond, limits.relayRequestBurst))
            requestRelay(from, header, *request, now, out);
        else
            send(out, from, header.nonce, 0, Refused{Refusal::limit});
    }
}

// Draws on the same allowance as the real message, so a first contact costs two: one query for the
// challenge, another when it is repeated with the cookie. Removals share the registrations'
// allowance, and relayBind that of relay requests.
bool LobbyServer::takeChallenge(AddressRecord& record, Kind kind, double now) {
    if (kind == Kind::registration || kind == Kind::removal)
        return record.registrations.take(now, limits.registrationsPerSecond, limits.registrationBurst);
    if (kind == Kind::introduce)
        return record.introductions.take(now, limits.introductionsPerSecond, limits.introductionBurst);
    if (kind == Kind::relayRequest || kind == Kind::relayBind)
        return record.relayRequests.take(now, limits.relayRequestsPerSecond, limits.relayRequestBurst);
    return record.queries.take(now, limits.queriesPerSecond, limits.queryBurst);
}

void LobbyServer::registerGame(const Endpoint& from, const Header& header, const Registration& registration,
                               double now, AddressRecord& record, std::vector<Outgoing>& out) {
    // An endpoint owns at most one game, so a repeat registration updates it in place, keeps its
    // id and restarts its expiry. The limits below apply to new games only.
    const auto owned = gameByOwner.find(from.key());
    if (owned != gameByOwner.end()) {
        Game& game = games[owned->second];
        game.registration = registration;
        // introduce later uses this nonce for the message it sends the host unasked.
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
    gameByOwner[from.key()] = games.size();
    gameById[game.id] = games.size();
    games.push_back(std::move(game));
    ++record.games;
    send(out, from, header.nonce, 0, Registered{games.back().id});
}

// owner may refer into games, as it does when expire calls, so it must not be read once
// games[index] has been overwritten.
void LobbyServer::removeGame(const Endpoint& owner) {
    const auto owned = gameByOwner.find(owner.key());
    if (owned == gameByOwner.end()) return;
    const std::size_t index = owned->second;
    const auto record = addresses.find(owner.ip);
    if (record != addresses.end()) --record->second.games;
    gameById.erase(games[index].id);
    gameByOwner.erase(owned);
    // The last game takes the freed place.
    if (index + 1 != games.size()) {
        // With five games and index 1, game 4 moves to place 1 and both maps are pointed there
        // before the emptied last place is popped.
        games[index] = std::move(games.back());
        gameByOwner[games[index].owner.key()] = index;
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
        // total serves as the running position among games of the asked version and, at the end,
        // as their full count. With 5 such games and offset 3, the first three are only counted
        // and listing starts with the fourth; an offset past the end gives an empty page with the
        // right total.
        if (page.total >= page.offset && static_cast<int>(page.games.size()) < gamesPerPage) {
            const Registration& r = game.registration;
            page.games.push_back({game.id, r.name, r.level, r.players, r.freePlaces, r.open});
            page.games.back().roundTripMs = r.roundTripMs;
        }
        ++page.total;
    }
    send(out, from, header.nonce, 0, std::move(page));
}

void LobbyServer::introduce(const Endpoint& from, const Header& header, const Introduce& asked, double now,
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
    // Each side is sent only its own token, tied to this pair and time window, along with the
    // other's endpoint as the server saw it.
    const std::uint64_t joinerToken = relayTokenFor(game.owner, from, RelayTable::Side::joiner, now);
    const std::uint64_t hostToken = relayTokenFor(game.owner, from, RelayTable::Side::host, now);
    Introduction toJoiner{game.id, game.owner, game.registration.local};
    Introduction toHost{game.id, from, asked.local};
    toJoiner.relayToken = joinerToken;
    toHost.relayToken = hostToken;
    toJoiner.punchToken = asked.punchToken;
    toHost.punchToken = asked.punchToken;
    send(out, from, header.nonce, 0, toJoiner);
    // The host did not ask, so its message carries the nonce of its latest registration.
    send(out, game.owner, game.ownerNonce, 0, toHost);
}

// Window and side share one word: window 7 gives 14 for the host and 15 for the joiner, so the
// pair's two tokens come from different inputs. The order of host and joiner matters too, as
// swapping them changes what is hashed.
std::uint64_t LobbyServer::relayToken(const Endpoint& host, const Endpoint& joiner, RelayTable::Side side,
                                      std::uint64_t window) const {
    // Three words, where a cookie hashes two: no cookie is ever a token.
    const std::uint64_t token = sipHash(tokenKey0, tokenKey1,
                                        {host.key(), joiner.key(), window * 2 + (side == RelayTable::Side::joiner)});
    return token == 0 ? 1 : token;
}

std::uint64_t LobbyServer::relayTokenFor(const Endpoint& host, const Endpoint& joiner, RelayTable::Side side,
                                         double now) const {
    return relayToken(host, joiner, side, static_cast<std::uint64_t>(now / AddressCookie::windowSeconds));
}

// Recomputes up to four tokens, two sides in two windows, and the match tells the side. A token
// made at now = 59 belongs to window 1 and is recognised until now reaches 90; back <= window
// stops window - back from wrapping at the start.
std::optional<RelayTable::Side> LobbyServer::sideOfToken(const Endpoint& host, const Endpoint& joiner,
                                                         std::uint64_t token, double now) const {
    const std::uint64_t window = static_cast<std::uint64_t>(now / AddressCookie::windowSeconds);
    // This window's and the one before, as for cookies.
    for (std::uint64_t back = 0; back <= 1 && back <= window; ++back) {
        for (RelayTable::Side side : {RelayTable::Side::host, RelayTable::Side::joiner}) {
            if (token == relayToken(host, joiner, side, window - back)) return side;
        }
    }
    return std::nullopt;
}

void LobbyServer::requestRelay(const Endpoint& from, const Header& header, const RelayRequest& request, double now,
                               std::vector<Outgoing>& out) {
    // The asker is one side of an introduced pair, and holds that side's token.
    Endpoint host = from;
    Endpoint joiner = request.peer;
    // The request does not say which side the asker is, so both readings of the pair are tried.
    // The side found has to agree with the reading: a joiner's token, sent by the joiner, fails
    // here and passes below once the roles are swapped.
    if (sideOfToken(host, joiner, request.token, now) != RelayTable::Side::host) {
        host = request.peer;
        joiner = from;
        if (sideOfToken(host, joiner, request.token, now) != RelayTable::Side::joiner) {
            send(out, from, header.nonce, 0, Refused{Refusal::notIntroduced});
            return;
        }
    }
    Refusal refusal = Refusal::full;
    const int slot = relayTable.open(host, joiner, now, refusal);
    if (slot < 0) {
        send(out, from, header.nonce, 0, Refused{refusal});
        return;
    }
    send(out, from, header.nonce, 0, RelayOffer{relayTable.portOf(slot)});
}

// Returns where the caller should pass the packet on, or nothing when it was dropped or was a
// lobby message handled here.
std::optional<Endpoint> LobbyServer::receiveOnRelay(int slot, const Endpoint& from, const std::uint8_t* data,
                                                    std::size_t size, double now, std::vector<Outgoing>& out) {
    // A slot not lent hears nobody, so that the pair that had it last reaches no one new.
    if (!relayTable.live(slot)) return std::nullopt;
    if (!looksLikeLobby(data, size)) return relayTable.forward(slot, from, size, now);
    const std::optional<Message> message = read(data, size);
    if (!message) return std::nullopt;
    const Header& header = message->header;
    if (const auto* bind = std::get_if<RelayBind>(&message->body)) {
        AddressRecord* record = recordFor(from.ip, now);
        if (!record) return std::nullopt;
        // Nothing is ever sent on to an address that has not shown it receives there.
        if (!cookies.valid(from, header.cookie, now)) {
            if (takeChallenge(*record, header.kind, now))
                send(out, from, header.nonce, cookies.current(from, now), Challenge{}, slot);
            return std::nullopt;
        }
        bindRelay(slot, from, header, *bind, now, out);
    } else if (const auto* end = std::get_if<RelayEnd>(&message->body)) {
        relayTable.end(slot, end->token, from, now);
    }
    return std::nullopt;
}

void LobbyServer::bindRelay(int slot, const Endpoint& from, const Header& header, const RelayBind& bind, double now,
                            std::vector<Outgoing>& out) {
    // The slot is asked first whether it knows the token; the hash check is the fallback and
    // covers just the present and previous windows.
    std::optional<RelayTable::Side> side = relayTable.sideOfToken(slot, bind.token);
    if (!side) side = sideOfToken(relayTable.hostOf(slot), relayTable.joinerOf(slot), bind.token, now);
    const RelayTable::Bind result =
        side ? relayTable.bind(slot, *side, bind.token, header.nonce, from, now) : RelayTable::Bind::refused;
    if (result == RelayTable::Bind::refused) {
        send(out, from, header.nonce, 0, Refused{Refusal::notIntroduced}, slot);
        return;
    }
    // bothBound is read after the bind, so the second side to arrive is told true straight away.
    send(out, from, header.nonce, 0, RelayBound{relayTable.bothBound(slot)}, slot);
    // The side that bound first hears at once that packets flow now.
    if (result == RelayTable::Bind::completed) {
        const RelayTable::Side other = otherSide(*side);
        send(out, relayTable.boundAt(slot, other), relayTable.nonceOf(slot, other), 0, RelayBound{true}, slot);
    }
}

void LobbyServer::expire(double now) {
    // Counting down suits removeGame's swap: with five games and i at 2, game 4 lands in place 2,
    // and it has been checked already.
    for (std::size_t i = games.size(); i-- > 0;) {
        if (now - games[i].refreshed > expirySeconds) removeGame(games[i].owner);
    }
    relayTable.expire(now);
    // Runs after the games are expired, so an address whose last game just went can be forgotten
    // in the same call.
    forgetIdleAddresses(now);
}

void LobbyServer::forgetIdleAddresses(double now) {
    lastSweep = now;
    std::erase_if(addresses, [&](const auto& entry) {
        // A record with games must stay, since a new one would start its count afresh and the
        // limit per address would no longer hold.
        return entry.second.games == 0 && now - entry.second.lastSeen > idleAddressSeconds;
    });
}

}  // namespace lobby
