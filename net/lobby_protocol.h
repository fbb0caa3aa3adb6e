#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "net/packet.h"

// The lobby's messages: raw datagrams on the lobby's port and on a game's own ENet socket, told apart from
// ENet's by their first three bytes. Every message starts with a header: the magic, the kind, the sender's
// nonce (echoed in answers, so a client takes only answers to its own questions) and the cookie the server
// handed to the sender's address (zero until it has one). A cookie proves the sender receives at its address;
// without one the server answers only with a challenge no larger than any message.
namespace lobby {

constexpr std::size_t headerLength = 16;
constexpr std::size_t nameCapacity = 15;
constexpr std::size_t levelCapacity = 19;
constexpr std::size_t versionCapacity = 15;
constexpr int maxPlayers = 8;
// Queries, introductions, relay requests and binds are padded to this, so that no answer to them outgrows them before the
// sender has proved its address.
constexpr std::size_t questionLength = 64;
constexpr int gamesPerPage = 5;
constexpr int longestRoundTripMs = 65535;

enum class Kind : std::uint8_t {
    registration = 'R',
    removal = 'U',
    query = 'Q',
    introduce = 'I',
    challenge = 'C',
    registered = 'A',
    listPage = 'L',
    introduction = 'N',
    refused = 'X',
    relayRequest = 'P',
    relayOffer = 'O',
    relayBind = 'B',
    relayBound = 'K',
    relayEnd = 'E',
    // Between the two sides of an introduction, never to the lobby: opening the way through both routers.
    punch = 'H',
    punched = 'J',
};

enum class Refusal : std::uint8_t { limit = 1, full = 2, unknownGame = 3, closed = 4, notIntroduced = 5 };

struct Header {
    Kind kind = Kind::query;
    std::uint32_t nonce = 0;
    std::uint64_t cookie = 0;
};

struct Endpoint {
    std::uint32_t ip = 0;  // in network order, as ENet keeps it
    std::uint16_t port = 0;
    bool operator==(const Endpoint&) const = default;
    std::uint64_t key() const { return (std::uint64_t{ip} << 16) | port; }
};

struct Registration {
    std::string name;
    std::string level;
    int players = 1;
    int freePlaces = 0;
    std::string version;
    bool open = true;
    Endpoint local;  // the address the host reports for itself, for a joiner behind the same router
    int roundTripMs = 0;  // the host's to the lobby, for joiners to reckon theirs to it
};

struct Query {
    std::string version;
    int offset = 0;
};

struct Introduce {
    std::uint32_t gameId = 0;
    Endpoint local;
    // The joiner's secret for this meeting, passed on to the host: punches bearing it are the pair's own.
    std::uint64_t punchToken = 0;
};

struct ListedGame {
    std::uint32_t id = 0;
    std::string name;
    std::string level;
    int players = 1;
    int freePlaces = 0;
    bool open = true;
    int roundTripMs = 0;  // the host's to the lobby
};

struct ListPage {
    int total = 0;
    int offset = 0;
    std::vector<ListedGame> games;  // at most gamesPerPage
};

struct Introduction {
    std::uint32_t gameId = 0;
    Endpoint seen;   // the other side as the server sees it
    Endpoint local;  // as it reports itself
    std::uint64_t relayToken = 0;  // this side's proof of the pair, should it need the relay
    std::uint64_t punchToken = 0;  // the joiner's, to both sides
};

struct Registered {
    std::uint32_t gameId = 0;
};

// Each side sends punches to the other's addresses until one answers with punched: the way is open then, and
// the match connects on it. Both carry the introduction's punch token and the side that sent them (a machine
// that reaches itself at the other's reported address hears its own), and are as long as each other.
struct Punch {
    std::uint64_t token = 0;
    bool fromHost = false;
};
struct Punched {
    std::uint64_t token = 0;
    bool fromHost = false;
};

// The relay, for a pair whose routers let no direct packet through: either side asks on the lobby's port
// with its token and the other side's address as the lobby saw it, and is offered a relay port of the
// lobby's. There it binds with the same token, from the socket that plays; once both sides are bound, every
// datagram from one that is not the lobby's own goes unchanged to the other.
struct RelayRequest {
    std::uint64_t token = 0;
    Endpoint peer;
};

struct RelayOffer {
    std::uint16_t port = 0;
};

struct RelayBind {
    std::uint64_t token = 0;
};

struct RelayBound {
    bool peerBound = false;  // packets flow from now on
};

// Either side ends the pair's relay.
struct RelayEnd {
    std::uint64_t token = 0;
};

struct Removal {};
struct Challenge {};
struct Refused {
    Refusal reason = Refusal::limit;
};

using Body = std::variant<Registration, Removal, Query, Introduce, Challenge, Registered, ListPage,
                          Introduction, Refused, RelayRequest, RelayOffer, RelayBind, RelayBound, RelayEnd,
                          Punch, Punched>;

struct Message {
    Header header;
    Body body;
};

// True when the datagram is meant for the lobby's reader, so that a socket shared with ENet hands it over.
bool looksLikeLobby(const std::uint8_t* data, std::size_t size);
PacketWriter write(const Message& message);
// Nothing when anything is wrong: magic, kind, lengths, texts, counts, padding, trailing bytes.
std::optional<Message> read(const std::uint8_t* data, std::size_t size);

}  // namespace lobby
