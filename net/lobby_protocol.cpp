/*
 * Turns lobby messages into datagrams and back. A datagram opens with three magic bytes, a kind
 * byte, a 4-byte nonce and an 8-byte cookie, followed by the fields of one body. write() derives
 * the kind from the body's type, and read() uses the kind byte to choose the branch of readBody().
 * writeBody() and readBody() mirror each other field by field, so a change to one needs the same
 * change, in the same order, in the other. Read failures gather in the PacketReader, and read()
 * judges them once at the end.
 */
#include "net/lobby_protocol.h"

#include <array>

namespace lobby {

namespace {

// Lets looksLikeLobby() tell these datagrams from other traffic arriving on the same socket.
constexpr std::array<std::uint8_t, 3> magic = {'K', 'L', 'B'};

// Joins several lambdas into one callable, from which std::visit picks by the type held. None of
// the lambdas used here is generic, so an alternative added to Body without its own lambda stops
// the build.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduces the bases from the lambdas, whose types have no names to write out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The kind follows from the alternative held, so write() has no need of header.kind, and callers
// may leave it unset.
Kind kindOf(const Body& body) {
    return std::visit(Overloaded{
                          [](const Registration&) { return Kind::registration; },
                          [](const Removal&) { return Kind::removal; },
                          [](const Query&) { return Kind::query; },
                          [](const Introduce&) { return Kind::introduce; },
                          [](const Challenge&) { return Kind::challenge; },
                          [](const Registered&) { return Kind::registered; },
                          [](const ListPage&) { return Kind::listPage; },
                          [](const Introduction&) { return Kind::introduction; },
                          [](const Refused&) { return Kind::refused; },
                          [](const RelayRequest&) { return Kind::relayRequest; },
                          [](const RelayOffer&) { return Kind::relayOffer; },
                          [](const RelayBind&) { return Kind::relayBind; },
                          [](const RelayBound&) { return Kind::relayBound; },
                          [](const RelayEnd&) { return Kind::relayEnd; },
                          [](const Punch&) { return Kind::punch; },
                          [](const Punched&) { return Kind::punched; },
                      },
                      body);
}

void writeEndpoint(PacketWriter& out, const Endpoint& endpoint) {
    out.u32(endpoint.ip);
    out.u16(endpoint.port);
}

Endpoint readEndpoint(PacketReader& in) {
    Endpoint endpoint;
    endpoint.ip = in.u32();
    endpoint.port = static_cast<std::uint16_t>(in.u16());
    return endpoint;
}

// Output already at questionLength or beyond is left as it is. readPadding() accepts that exact
// length and no other, so the header and fields of a question have to fit within it.
void pad(PacketWriter& out) {
    while (out.size() < questionLength) out.u8(0);
}

// The rest of a padded question must be zeros, up to exactly its length.
void readPadding(PacketReader& in, std::size_t size, std::size_t consumed) {
    // `consumed` includes the header, so it is also the position of the first padding byte. A
    // datagram of another length, or fields that ran past the end, fail before any padding is
    // read.
    if (size != questionLength || consumed > size) {
        in.fail();
        return;
    }
    for (std::size_t i = consumed; i < size; ++i) {
        if (in.u8() != 0) in.fail();
    }
}

void writeBody(PacketWriter& out, const Body& body) {
    std::visit(Overloaded{
                   [&](const Registration& r) {
                       out.text(r.name, nameCapacity);
                       out.text(r.level, levelCapacity);
                       out.u8(static_cast<std::uint32_t>(r.players));
                       out.u8(static_cast<std::uint32_t>(r.freePlaces));
                       out.text(r.version, versionCapacity);
                       out.u8(r.open ? 1 : 0);
                       writeEndpoint(out, r.local);
                       out.u16(static_cast<std::uint32_t>(r.roundTripMs));
                   },
                   [&](const Removal&) {},
                   [&](const Query& q) {
                       out.text(q.version, versionCapacity);
                       out.u16(static_cast<std::uint32_t>(q.offset));
                       pad(out);
                   },
                   [&](const Introduce& i) {
                       out.u32(i.gameId);
                       writeEndpoint(out, i.local);
                       out.u64(i.punchToken);
                       pad(out);
                   },
                   [&](const Challenge&) {},
                   [&](const Registered& r) { out.u32(r.gameId); },
                   [&](const ListPage& page) {
                       out.u16(static_cast<std::uint32_t>(page.total));
                       out.u16(static_cast<std::uint32_t>(page.offset));
                       // The count goes ahead of the games because the reader has no other way to
                       // know how many follow. It is read with gamesPerPage as the upper bound, so
                       // a page must not be built with more.
                       out.u8(static_cast<std::uint32_t>(page.games.size()));
                       for (const ListedGame& game : page.games) {
                           out.u32(game.id);
                           out.text(game.name, nameCapacity);
                           out.text(game.level, levelCapacity);
                           out.u8(static_cast<std::uint32_t>(game.players));
                           out.u8(static_cast<std::uint32_t>(game.freePlaces));
                           out.u8(game.open ? 1 : 0);
                           out.u16(static_cast<std::uint32_t>(game.roundTripMs));
                       }
                   },
                   [&](const Introduction& i) {
                       // The two endpoints have the same layout, and so have the two tokens.
                       // Swapping either pair on one side alone would still read without a
                       // failure, but give wrong values.
                       out.u32(i.gameId);
                       writeEndpoint(out, i.seen);
                       writeEndpoint(out, i.local);
                       out.u64(i.relayToken);
                       out.u64(i.punchToken);
                   },
                   [&](const Refused& r) { out.u8(static_cast<std::uint32_t>(r.reason)); },
                   [&](const RelayRequest& r) {
                       out.u64(r.token);
                       writeEndpoint(out, r.peer);
                       pad(out);
                   },
                   [&](const RelayOffer& o) { out.u16(o.port); },
                   [&](const RelayBind& b) {
                       out.u64(b.token);
                       pad(out);
                   },
                   [&](const RelayBound& b) { out.u8(b.peerBound ? 1 : 0); },
                   [&](const RelayEnd& e) { out.u64(e.token); },
                   [&](const Punch& p) {
                       // Punch and Punched carry the same fields; the kind byte alone tells them
                       // apart.
                       out.u64(p.token);
                       out.u8(p.fromHost ? 1 : 0);
                   },
                   [&](const Punched& p) {
                       out.u64(p.token);
                       out.u8(p.fromHost ? 1 : 0);
                   },
               },
               body);
}

// At least one player is required, so at most maxPlayers - 1 places can be free. The sum needs its
// own check: if maxPlayers were 4, 3 players and 2 free places would each be in range, yet make 5.
void readPlaces(PacketReader& in, int& players, int& freePlaces) {
    players = static_cast<int>(in.u8In(1, maxPlayers));
    freePlaces = static_cast<int>(in.u8In(0, maxPlayers - 1));
    if (players + freePlaces > maxPlayers) in.fail();
}

// A branch returns its body even when a read in it has failed: the failure stays with the reader,
// and read() then drops the body. That is why the fields are not checked one by one.
std::optional<Body> readBody(Kind kind, PacketReader& in, std::size_t size, std::size_t& consumed) {
    // consumed counts the bytes read so far, for the padding check of the questions.
    switch (kind) {
    case Kind::registration: {
        Registration r;
        r.name = in.text(nameCapacity);
        r.level = in.text(levelCapacity);
        readPlaces(in, r.players, r.freePlaces);
        r.version = in.text(versionCapacity);
        r.open = in.u8In(0, 1) == 1;
        r.local = readEndpoint(in);
        r.roundTripMs = static_cast<int>(in.u16());
        // A game to be listed needs all three texts. The version in a Query has no such check.
        if (r.name.empty() || r.level.empty() || r.version.empty()) in.fail();
        return r;
    }
    case Kind::removal: return Removal{};
    case Kind::query: {
        Query q;
        q.version = in.text(versionCapacity);
        q.offset = static_cast<int>(in.u16());
        // One length byte, the text and two bytes of offset. A version of 8 characters adds 1 + 8
        // + 2 = 11, so after the 16 bytes of header the padding starts at offset 27.
        consumed += 1 + q.version.size() + 2;
        readPadding(in, size, consumed);
        return q;
    }
    case Kind::introduce: {
        Introduce i;
        i.gameId = in.u32();
        i.local = readEndpoint(in);
        i.punchToken = in.u64();
        // 4 bytes of id, 6 of endpoint and 8 of token. The sum has to follow any change to these
        // fields, or the padding check would start at the wrong byte.
        consumed += 18;
        readPadding(in, size, consumed);
        return i;
    }
    case Kind::challenge: return Challenge{};
    case Kind::registered: return Registered{in.u32()};
    case Kind::listPage: {
        ListPage page;
        page.total = static_cast<int>(in.u16());
        page.offset = static_cast<int>(in.u16());
        const std::uint32_t count = in.u8In(0, gamesPerPage);
        // Stops at the first failure, so a page cut short does not go on gathering games from a
        // failed reader.
        for (std::uint32_t n = 0; n < count && !in.failed(); ++n) {
            ListedGame game;
            game.id = in.u32();
            game.name = in.text(nameCapacity);
            game.level = in.text(levelCapacity);
            readPlaces(in, game.players, game.freePlaces);
            game.open = in.u8In(0, 1) == 1;
            game.roundTripMs = static_cast<int>(in.u16());
            page.games.push_back(game);
        }
        return page;
    }
    case Kind::introduction: {
        Introduction i;
        i.gameId = in.u32();
        i.seen = readEndpoint(in);
        i.local = readEndpoint(in);
        i.relayToken = in.u64();
        i.punchToken = in.u64();
        return i;
    }
    // The bounds stand for the values of Refusal: a reason added above 5 needs the upper one
    // raised too.
    case Kind::refused: return Refused{static_cast<Refusal>(in.u8In(1, 5))};
    case Kind::relayRequest: {
        RelayRequest r;
        r.token = in.u64();
        r.peer = readEndpoint(in);
        // 8 bytes of token and 6 of endpoint.
        consumed += 14;
        readPadding(in, size, consumed);
        return r;
    }
    case Kind::relayOffer: {
        RelayOffer o;
        o.port = static_cast<std::uint16_t>(in.u16());
        // Port 0 is no port a datagram can be sent to, so such an offer counts as unreadable.
        if (o.port == 0) in.fail();
        return o;
    }
    case Kind::relayBind: {
        RelayBind b;
        b.token = in.u64();
        consumed += 8;
        readPadding(in, size, consumed);
        return b;
    }
    case Kind::relayBound: return RelayBound{in.u8In(0, 1) == 1};
    case Kind::relayEnd: return RelayEnd{in.u64()};
    case Kind::punch: {
        Punch p;
        p.token = in.u64();
        p.fromHost = in.u8In(0, 1) == 1;
        return p;
    }
    case Kind::punched: {
        Punched p;
        p.token = in.u64();
        p.fromHost = in.u8In(0, 1) == 1;
        return p;
    }
    }
    // Reached by a kind that has no branch above; read() treats it like a failed read.
    return std::nullopt;
}

}  // namespace

// The size is tested first, so a short datagram is not read past its end. True says no more than
// that the magic fits: the kind and the fields are left to read().
bool looksLikeLobby(const std::uint8_t* data, std::size_t size) {
    return size >= headerLength && data[0] == magic[0] && data[1] == magic[1] && data[2] == magic[2];
}

PacketWriter write(const Message& message) {
    PacketWriter out;
    for (std::uint8_t byte : magic) out.u8(byte);
    out.u8(static_cast<std::uint32_t>(kindOf(message.body)));
    out.u32(message.header.nonce);
    out.u64(message.header.cookie);
    writeBody(out, message.body);
    return out;
}

std::optional<Message> read(const std::uint8_t* data, std::size_t size) {
    // write() builds its datagrams in a PacketWriter, so anything longer than one can hold did not
    // come from it.
    if (!looksLikeLobby(data, size) || size > PacketWriter::capacity) return std::nullopt;
    PacketReader in(data, size);
    for (int i = 0; i < 3; ++i) in.u8();
    const std::uint32_t kind = in.u8();
    // A kind missing here is turned down even if readBody() has a branch for it, so a new one has
    // to be entered in both places.
    static constexpr std::array<std::uint8_t, 16> kinds = {'R', 'U', 'Q', 'I', 'C', 'A', 'L', 'N', 'X',
                                                           'P', 'O', 'B', 'K', 'E', 'H', 'J'};
    bool known = false;
    for (std::uint8_t k : kinds) known = known || k == kind;
    if (!known) return std::nullopt;
    Message message;
    message.header.kind = static_cast<Kind>(kind);
    message.header.nonce = in.u32();
    message.header.cookie = in.u64();
    // Starts past the header because readPadding() compares it with the size of the whole
    // datagram.
    std::size_t consumed = headerLength;
    std::optional<Body> body = readBody(message.header.kind, in, size, consumed);
    // The one place where failures count: a single bad field, range or padding byte discards the
    // whole message, so callers do not see a half-read one.
    if (!body || !in.ok()) return std::nullopt;
    message.body = std::move(*body);
    return message;
}

}  // namespace lobby
