// The lobby server: its checked reader, the challenge before any larger answer, registrations living by their
// refreshes and only their owner's, the limits per address, introductions, and the relay of a pair. The server
// is driven with its own clock, so nothing here waits.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "lobby/lobby_server.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace lobby;

Bytes bytesOf(const PacketWriter& out) { return Bytes(out.data(), out.data() + out.size()); }

// The defaults matter to the tests: nonce 7 is what the challenge test expects back, and cookie 0
// is how an unconfirmed sender is played.
Bytes encode(Body body, std::uint32_t nonce = 7, std::uint64_t cookie = 0) {
    Message m;
    m.header.nonce = nonce;
    m.header.cookie = cookie;
    m.body = std::move(body);
    return bytesOf(write(m));
}

// Every text is at its capacity and the places add up to 3 + 5 = 8, the most that is allowed. The
// malformed cases rely on both: their offsets assume full texts, and one more player tips the sum
// over the limit.
Registration fullRegistration() {
    Registration r;
    r.name = std::string(nameCapacity, 'n');
    r.level = std::string(levelCapacity, 'l');
    r.players = 3;
    r.freePlaces = 5;
    r.version = std::string(versionCapacity, '9');
    r.open = true;
    r.local = {0x0a00000a, 4000};
    r.roundTripMs = longestRoundTripMs;
    return r;
}

Registration game(const std::string& name, const std::string& version = "1.0") {
    Registration r;
    r.name = name;
    r.level = "plateau";
    r.players = 1;
    r.freePlaces = 3;
    r.version = version;
    r.local = {0x0100a8c0, 27960};
    return r;
}

// One server and a way to send it messages as any endpoint, cookie included when asked.
constexpr std::uint16_t firstRelayPort = 30001;

// Consecutive ports, so slot i has port 30001 + i; askForRelay subtracts firstRelayPort to get the
// slot back from an offer.
std::vector<std::uint16_t> relayPorts(int count) {
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < count; ++i) ports.push_back(static_cast<std::uint16_t>(firstRelayPort + i));
    return ports;
}

// A server driven by hand: the tests give it bytes with a sender's endpoint and a time, and read
// what it put into out. With withCookie the cookie is taken straight from the server for that
// sender and moment, which spares the tests the round trip of a challenge.
struct Fixture {
    explicit Fixture(ServerLimits limits = {}, int relaySlots = 4)
        : server(0x1234, 0x5678, limits, relayPorts(relaySlots)) {}

    LobbyServer server;
    // In seconds, and moved forward by the tests alone; time limits are met or passed by adding to
    // it.
    double now = 100.0;
    std::vector<Outgoing> out;

    std::vector<Outgoing> send(const Endpoint& from, Body body, bool withCookie = true, std::uint32_t nonce = 7) {
        // Cleared before each message, so that out holds the answers to the latest one alone. It
        // stays filled after the call, and some tests look at it there.
        out.clear();
        const Bytes bytes = encode(std::move(body), nonce, withCookie ? server.cookieFor(from, now) : 0);
        server.receive(from, bytes.data(), bytes.size(), now, out);
        return out;
    }

    std::optional<Message> only(const Endpoint& from, Body body, bool withCookie = true) {
        const std::vector<Outgoing> answers = send(from, std::move(body), withCookie);
        // Anything but a single answer to the sender itself gives an empty result, so a granted
        // introduction, which makes two packets, has to go through send.
        if (answers.size() != 1 || !(answers[0].to == from)) return std::nullopt;
        return read(answers[0].packet.data(), answers[0].packet.size());
    }

    // A message on relay slot `slot`'s port.
    std::vector<Outgoing> sendOnRelay(int slot, const Endpoint& from, Body body, bool withCookie = true,
                                      std::uint32_t nonce = 7) {
        out.clear();
        const Bytes bytes = encode(std::move(body), nonce, withCookie ? server.cookieFor(from, now) : 0);
        server.receiveOnRelay(slot, from, bytes.data(), bytes.size(), now, out);
        return out;
    }

    // Raw bytes on a relay port, as ENet sends them: where the lobby sends them on, if anywhere.
    std::optional<Endpoint> datagram(int slot, const Endpoint& from, const Bytes& bytes) {
        out.clear();
        // The returned endpoint is where the datagram is to be passed on; empty means it goes
        // nowhere. The expectation on out holds for every use of this method: relayed bytes must
        // not draw an answer.
        const std::optional<Endpoint> to = server.receiveOnRelay(slot, from, bytes.data(), bytes.size(), now, out);
        EXPECT_TRUE(out.empty()) << "the lobby answers no datagram that is not its own";
        return to;
    }

    ListPage list(const Endpoint& from, const std::string& version = "1.0", int offset = 0) {
        const std::optional<Message> m = only(from, Query{version, offset});
        EXPECT_TRUE(m && std::holds_alternative<ListPage>(m->body));
        return m ? std::get<ListPage>(m->body) : ListPage{};
    }
};

// Two different IP addresses, so the limits counted per address do not add up between host and
// joiner.
const Endpoint hostA{0x01020304, 5000};
const Endpoint joiner{0x05060708, 6000};

}  // namespace

TEST(LobbyReader, EveryMessageWritesBackAsItself) {
    ListPage page{12, 5, {}};
    for (int i = 0; i < gamesPerPage; ++i) page.games.push_back({0xffffffffu, std::string(15, 'a'), std::string(19, 'b'), 4, 4, i % 2 == 0, 65535 - i});
    const std::vector<Body> bodies = {fullRegistration(), Removal{}, Query{"1.0", 65535}, Introduce{9, {1, 2}, ~0ull},
                                      Challenge{}, Registered{42}, page,
                                      Introduction{3, {4, 5}, {6, 7}, 0xfedcba9876543210ull, ~0ull},
                                      Refused{Refusal::notIntroduced}, RelayRequest{~0ull, {8, 9}},
                                      RelayOffer{65535}, RelayBind{1}, RelayBound{true}, RelayEnd{2},
                                      Punch{~0ull, true}, Punched{1, false}};
    for (const Body& body : bodies) {
        const Bytes bytes = encode(body, 0xabcdef01, 0x1122334455667788ull);
        ASSERT_LE(bytes.size(), PacketWriter::capacity);
        const std::optional<Message> back = read(bytes.data(), bytes.size());
        ASSERT_TRUE(back) << "kind index " << body.index();
        EXPECT_EQ(back->body.index(), body.index());
        EXPECT_EQ(back->header.nonce, 0xabcdef01u);
        EXPECT_EQ(back->header.cookie, 0x1122334455667788ull);
        // Writing the message again and comparing bytes covers the fields of the body without a
        // comparison for every type; the checks above just tell more clearly what went wrong.
        EXPECT_EQ(bytesOf(write(*back)), bytes);
    }
}

TEST(LobbyReader, RefusesEveryMalformedMessage) {
    const Bytes registration = encode(fullRegistration());
    const Bytes query = encode(Query{"1.0", 0});
    // Offsets into a registration: header 16, then the name's length byte.
    const std::size_t nameLength = headerLength;
    // Each text is a length byte and its characters. After the level come one byte for the players
    // and one for the free places, then the version's length byte and text, then the open byte:
    // hence players + 2 + 1 + versionCapacity. The sums hold only while fullRegistration fills
    // every text.
    const std::size_t levelLength = nameLength + 1 + nameCapacity;
    const std::size_t players = levelLength + 1 + levelCapacity;
    const std::size_t open = players + 2 + 1 + versionCapacity;
    struct Case {
        const char* what;
        Bytes base;
        std::function<void(Bytes&)> spoil;
    };
    const std::vector<Case> cases = {
        {"another magic", registration, [](Bytes& b) { b[0] = 'X'; }},
        {"an unknown kind", registration, [](Bytes& b) { b[3] = 'Z'; }},
        {"cut short", registration, [](Bytes& b) { b.pop_back(); }},
        {"a byte beyond", registration, [](Bytes& b) { b.push_back(0); }},
        {"only the header", registration, [](Bytes& b) { b.resize(headerLength); }},
        {"a name longer than allowed", registration, [=](Bytes& b) { b[nameLength] = nameCapacity + 1; }},
        {"an empty name", registration,
         [=](Bytes& b) {
             // Takes out exactly the name's characters and sets the length to 0, so the message is
             // well formed but for the empty name. The length byte lies before the erased range
             // and keeps its place.
             b.erase(b.begin() + nameLength + 1, b.begin() + levelLength);
             b[nameLength] = 0;
         }},
        {"a control character in the level", registration, [=](Bytes& b) { b[levelLength + 3] = '\n'; }},
        {"no players", registration, [=](Bytes& b) { b[players] = 0; }},
        {"more than eight places", registration, [=](Bytes& b) { b[players] = 4; b[players + 1] = 5; }},
        {"open neither yes nor no", registration, [=](Bytes& b) { b[open] = 2; }},
        {"a query not padded", query, [](Bytes& b) { b.pop_back(); }},
        {"a query padded too far", query, [](Bytes& b) { b.push_back(0); }},
        {"a query padded with other than zeros", query, [](Bytes& b) { b.back() = 1; }},
        {"a list claiming six games", encode(ListPage{0, 0, {}}), [](Bytes& b) { b.back() = gamesPerPage + 1; }},
        {"a list claiming a game it lacks", encode(ListPage{0, 0, {}}), [](Bytes& b) { b.back() = 1; }},
        {"a refusal for no reason", encode(Refused{Refusal::limit}), [](Bytes& b) { b.back() = 0; }},
        {"a refusal for a reason unknown", encode(Refused{Refusal::limit}), [](Bytes& b) { b.back() = 6; }},
        {"a relay request not padded", encode(RelayRequest{1, {2, 3}}), [](Bytes& b) { b.pop_back(); }},
        {"a relay bind padded with other than zeros", encode(RelayBind{1}), [](Bytes& b) { b.back() = 1; }},
        {"a relay offer of port 0", encode(RelayOffer{1}), [](Bytes& b) { b[headerLength] = 0; }},
        {"a relay bound neither yes nor no", encode(RelayBound{true}), [](Bytes& b) { b.back() = 2; }},
        {"an introduction without its token", encode(Introduction{}), [](Bytes& b) { b.resize(b.size() - 8); }},
        {"a punch from neither side", encode(Punch{5, true}), [](Bytes& b) { b.back() = 2; }},
        {"an answer to a punch cut short", encode(Punched{5, false}), [](Bytes& b) { b.pop_back(); }},
        {"longer than any packet", registration, [](Bytes& b) { b.resize(PacketWriter::capacity + 1); }},
    };
    for (const Case& c : cases) {
        Bytes bytes = c.base;
        // The base has to be readable first; otherwise a refusal after the change would prove
        // nothing about that change.
        ASSERT_TRUE(read(bytes.data(), bytes.size())) << c.what;
        c.spoil(bytes);
        EXPECT_FALSE(read(bytes.data(), bytes.size())) << c.what;
    }
}

TEST(LobbyServer, AnswersAnUnconfirmedSenderOnlyWithAChallengeNoLargerThanItsMessage) {
    Fixture f;
    // A game to lose: none of the unconfirmed messages from joiner may remove it or add another,
    // which the game count of 1 at the end confirms.
    f.send(hostA, game("alpha"));
    const std::vector<Body> bodies = {game("alpha"), Removal{}, Query{"1.0", 0}, Introduce{1, {}},
                                      RelayRequest{1, hostA}};
    for (const Body& body : bodies) {
        const Bytes sent = encode(body);
        const std::vector<Outgoing> answers = f.send(joiner, body, false);
        ASSERT_EQ(answers.size(), 1u);
        // The answer may not be larger than the question, so that a message with a forged sender
        // address does not make the server send out more than it got.
        EXPECT_LE(answers[0].packet.size(), sent.size());
        const std::optional<Message> m = read(answers[0].packet.data(), answers[0].packet.size());
        ASSERT_TRUE(m && std::holds_alternative<Challenge>(m->body));
        EXPECT_EQ(m->header.nonce, 7u);
        EXPECT_EQ(m->header.cookie, f.server.cookieFor(joiner, f.now));
    }
    // Another port's cookie, or last minute's, proves nothing.
    f.out.clear();
    const Bytes stolen = encode(Query{"1.0", 0}, 7, f.server.cookieFor({joiner.ip, 6001}, f.now));
    f.server.receive(joiner, stolen.data(), stolen.size(), f.now, f.out);
    ASSERT_EQ(f.out.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Challenge>(read(f.out[0].packet.data(), f.out[0].packet.size())->body));
    const std::uint64_t old = f.server.cookieFor(joiner, f.now);
    // Two windows on, the old cookie no longer counts, though it was the right one for this very
    // endpoint.
    f.now += 2 * AddressCookie::windowSeconds;
    f.out.clear();
    const Bytes stale = encode(Query{"1.0", 0}, 7, old);
    f.server.receive(joiner, stale.data(), stale.size(), f.now, f.out);
    ASSERT_EQ(f.out.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Challenge>(read(f.out[0].packet.data(), f.out[0].packet.size())->body));
    EXPECT_EQ(f.server.gameCount(), 1);
}

TEST(LobbyServer, AGameLivesByItsRefreshesAndTheListKeepsToTheVersion) {
    Fixture f;
    const std::optional<Message> registered = f.only(hostA, game("alpha"));
    ASSERT_TRUE(registered && std::holds_alternative<Registered>(registered->body));
    const Endpoint hostB{0x0a0b0c0d, 5000};
    f.send(hostB, game("beta", "2.0"));
    // Times are measured from here. alpha, registered at 0 and refreshed at 8, lives to 18, so it
    // is listed at 15 and gone at 18.5. beta was registered at 0 and not refreshed, so 15 is past
    // its ten seconds.
    const double start = f.now;
    // Refreshed at 8 s: still there at 15 s, past the first registration's ten seconds.
    f.now = start + 8;
    const std::optional<Message> again = f.only(hostA, game("alpha renamed"));
    ASSERT_TRUE(again && std::holds_alternative<Registered>(again->body));
    // A refresh keeps the id while the name changes, so a joiner that holds the id still finds the
    // game.
    EXPECT_EQ(std::get<Registered>(again->body).gameId, std::get<Registered>(registered->body).gameId);
    f.now = start + 15;
    f.server.expire(f.now);
    ListPage page = f.list(joiner);
    ASSERT_EQ(page.total, 1);
    ASSERT_EQ(page.games.size(), 1u);
    EXPECT_EQ(page.games[0].name, "alpha renamed");
    EXPECT_EQ(f.list(joiner, "2.0").total, 0) << "beta was not refreshed";
    f.now = start + 18.5;
    f.server.expire(f.now);
    EXPECT_EQ(f.list(joiner).total, 0);
    EXPECT_EQ(f.server.gameCount(), 0);
}

TEST(LobbyServer, OnlyTheRegisteringAddressAndPortRefreshOrRemoveAGame) {
    Fixture f;
    f.send(hostA, game("alpha"));
    // Same IP address, next port. The senders in this test show a valid cookie for their own
    // endpoint, so what keeps them from alpha is ownership alone and not the challenge.
    const Endpoint samePcOtherPort{hostA.ip, static_cast<std::uint16_t>(hostA.port + 1)};
    f.send(samePcOtherPort, Removal{});
    f.send(joiner, Removal{});
    EXPECT_EQ(f.list(joiner).total, 1);
    f.send(samePcOtherPort, game("intruder"));
    const ListPage page = f.list(joiner);
    ASSERT_EQ(page.total, 2) << "another port registers a game of its own, never replaces alpha";
    f.send(hostA, Removal{});
    const ListPage left = f.list(joiner);
    ASSERT_EQ(left.total, 1);
    EXPECT_EQ(left.games[0].name, "intruder");
}

TEST(LobbyServer, PagesThroughAListLongerThanOnePacket) {
    Fixture f;
    for (int i = 0; i < 12; ++i) f.send({static_cast<std::uint32_t>(0x0a000000 + i), 5000}, game("g" + std::to_string(i)));
    std::vector<std::string> seen;
    // With five games to a page the offsets are 0, 5 and 10 and the pages hold 5, 5 and 2 games.
    // total is the length of the whole list on each of them.
    for (int offset = 0; offset < 15; offset += gamesPerPage) {
        const ListPage page = f.list(joiner, "1.0", offset);
        EXPECT_EQ(page.total, 12);
        for (const ListedGame& g : page.games) seen.push_back(g.name);
    }
    std::sort(seen.begin(), seen.end());
    // unique drops only neighbouring duplicates, hence the sort before it. It returns the end when
    // no name came twice, and it does not shorten the vector, so the size below is still the
    // number of names seen.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), 12u);
}

TEST(LobbyServer, RefusesGamesBeyondTheLimitsPerAddressAndInAll) {
    ServerLimits limits;
    limits.maxGames = 10;
    Fixture f(limits);
    // The numbers must fit together: one address fills its share, two more addresses add a game
    // each, and that has to come to maxGames = 10, so the default share is 8. The ninth game from
    // hostA is refused while there is still room in all, which is why the reason is limit and not
    // full.
    for (int port = 0; port < limits.gamesPerAddress; ++port) f.send({hostA.ip, static_cast<std::uint16_t>(port + 1)}, game("a"));
    std::optional<Message> m = f.only({hostA.ip, 999}, game("one too many"));
    ASSERT_TRUE(m && std::holds_alternative<Refused>(m->body));
    EXPECT_EQ(std::get<Refused>(m->body).reason, Refusal::limit);
    f.send({0x0b000001, 1}, game("b"));
    f.send({0x0b000002, 1}, game("c"));
    m = f.only({0x0b000003, 1}, game("d"));
    ASSERT_TRUE(m && std::holds_alternative<Refused>(m->body));
    EXPECT_EQ(std::get<Refused>(m->body).reason, Refusal::full);
    EXPECT_EQ(f.server.gameCount(), limits.maxGames);
}

TEST(LobbyServer, AFloodOfQueriesFromOneAddressIsCappedAndOthersStillHeard) {
    Fixture f;
    f.send(hostA, game("alpha"));
    const ServerLimits limits;
    // A thousand confirmed queries from one address, over one second, from many ports.
    int pages = 0;
    int refusals = 0;
    for (int i = 0; i < 1000; ++i) {
        // The clock moves 1 ms per query, so the allowance refills for one second in all; the 50
        // ports share it because they have one IP address.
        f.now += 0.001;
        for (const Outgoing& o : f.send({joiner.ip, static_cast<std::uint16_t>(1000 + i % 50)}, Query{"1.0", 0})) {
            const std::optional<Message> m = read(o.packet.data(), o.packet.size());
            ASSERT_TRUE(m);
            pages += std::holds_alternative<ListPage>(m->body);
            refusals += std::holds_alternative<Refused>(m->body);
        }
    }
    // The burst, one second's refill and one more for rounding. Below, pages and refusals add up
    // to 1000: a confirmed sender over the limit is still told so.
    EXPECT_LE(pages, limits.queryBurst + limits.queriesPerSecond * 1.0 + 1);
    EXPECT_GE(pages, limits.queryBurst);
    EXPECT_EQ(pages + refusals, 1000);
    // Unconfirmed, the flood gets fewer bytes back than it sent, and soon nothing at all.
    std::size_t bytesIn = 0;
    std::size_t bytesOut = 0;
    // The clock stands still in this loop, so nothing refills, and the 1000 ports count as one
    // sender because they have one IP address.
    for (int i = 0; i < 1000; ++i) {
        const Bytes q = encode(Query{"1.0", 0});
        bytesIn += q.size();
        for (const Outgoing& o : f.send({0x06060606, static_cast<std::uint16_t>(i + 1)}, Query{"1.0", 0}, false))
            bytesOut += o.packet.size();
    }
    EXPECT_LT(bytesOut, bytesIn / 10);
    // A host behind the flooding address still registers.
    const std::optional<Message> registered = f.only({0x06060606, 9}, game("behind the flood"));
    // No time has passed since the flood, so registrations cannot draw on the allowance that the
    // queries used up.
    ASSERT_TRUE(registered);
    EXPECT_TRUE(std::holds_alternative<Registered>(registered->body));
    // Another address is answered at once.
    EXPECT_EQ(f.list({0x09090909, 1}).total, 2);
}

TEST(LobbyServer, IntroducesBothSidesWithEachOthersAddresses) {
    Fixture f;
    const std::optional<Message> registered = f.only(hostA, game("alpha"));
    const std::uint32_t id = std::get<Registered>(registered->body).gameId;
    const Endpoint joinerLocal{0x0200a8c0, 27961};
    const std::vector<Outgoing> sent = f.send(joiner, Introduce{id, joinerLocal, 0x5eed});
    ASSERT_EQ(sent.size(), 2u);
    // The order is the one the server writes: the answer to the asker first, then the packet to
    // the host. introduce further down depends on it too.
    const Message toJoiner = *read(sent[0].packet.data(), sent[0].packet.size());
    const Message toHost = *read(sent[1].packet.data(), sent[1].packet.size());
    EXPECT_EQ(sent[0].to, joiner);
    EXPECT_EQ(sent[1].to, hostA);
    ASSERT_TRUE(std::holds_alternative<Introduction>(toJoiner.body) && std::holds_alternative<Introduction>(toHost.body));
    EXPECT_EQ(std::get<Introduction>(toJoiner.body).seen, hostA);
    // Each side gets two addresses of the other: the one the lobby saw and the local one that it
    // named itself.
    EXPECT_EQ(std::get<Introduction>(toJoiner.body).local, game("alpha").local);
    EXPECT_EQ(std::get<Introduction>(toHost.body).seen, joiner);
    EXPECT_EQ(std::get<Introduction>(toHost.body).local, joinerLocal);
    // The joiner's punch token reaches the host, so that each side knows the other's punches.
    EXPECT_EQ(std::get<Introduction>(toJoiner.body).punchToken, 0x5eedu);
    EXPECT_EQ(std::get<Introduction>(toHost.body).punchToken, 0x5eedu);
    EXPECT_LE(sent[0].packet.size(), encode(Introduce{id, joinerLocal}).size());

    struct Case {
        const char* what;
        std::uint32_t id;
        Refusal reason;
    };
    Registration full = game("full");
    full.players = 8;
    full.freePlaces = 0;
    const Endpoint fullHost{0x0c0c0c0c, 1};
    const std::uint32_t fullId = std::get<Registered>(f.only(fullHost, full)->body).gameId;
    Registration closed = game("closed");
    closed.open = false;
    const Endpoint closedHost{0x0d0d0d0d, 1};
    const std::uint32_t closedId = std::get<Registered>(f.only(closedHost, closed)->body).gameId;
    // A full game and a closed one give the same reason, while an unknown number is told apart
    // from them.
    const std::vector<Case> cases = {{"an unknown game", id + 1000, Refusal::unknownGame},
                                     {"a full game", fullId, Refusal::closed},
                                     {"a closed game", closedId, Refusal::closed}};
    for (const Case& c : cases) {
        // The third case runs 15 seconds after the registrations. expire is not called in between,
        // and the game is still expected to be known.
        f.now += 5;  // clear of the introduction limit
        const std::optional<Message> m = f.only(joiner, Introduce{c.id, {}});
        ASSERT_TRUE(m && std::holds_alternative<Refused>(m->body)) << c.what;
        EXPECT_EQ(std::get<Refused>(m->body).reason, c.reason) << c.what;
    }
    // Introductions from one address are limited, so that nobody makes the server pester a host.
    int introductions = 0;
    // Two packets mean a granted introduction, and other results are not counted. The clock stands
    // still in this loop, so the burst is the ceiling.
    for (int i = 0; i < 50; ++i) introductions += f.send(joiner, Introduce{id, {}}).size() == 2;
    EXPECT_LE(introductions, ServerLimits{}.introductionBurst);
}

TEST(LobbyServer, RemembersABoundedNumberOfSendersAndForgetsTheIdle) {
    ServerLimits limits;
    limits.maxAddresses = 4;
    Fixture f(limits);
    for (std::uint32_t ip = 1; ip <= 4; ++ip) EXPECT_EQ(f.send({ip, 1}, Query{"1.0", 0}, false).size(), 1u);
    // The table of senders is full, so a fifth gets no answer at all, not even a challenge.
    EXPECT_EQ(f.send({5, 1}, Query{"1.0", 0}, false).size(), 0u);
    EXPECT_EQ(f.server.addressCount(), 4);
    // All four are idle by now and are dropped together, which leaves the new sender alone: a
    // count of 1.
    f.now += LobbyServer::idleAddressSeconds + 1;
    EXPECT_EQ(f.send({5, 1}, Query{"1.0", 0}, false).size(), 1u);
    EXPECT_EQ(f.server.addressCount(), 1);
}

namespace {

Message messageOf(const Outgoing& o) {
    const std::optional<Message> m = read(o.packet.data(), o.packet.size());
    EXPECT_TRUE(m);
    return m ? *m : Message{};
}

// Bytes as ENet sends them: nothing the lobby would take for its own.
Bytes enetLike(std::size_t size, std::uint8_t fill) {
    // The size has to be at least 1, since the first byte is set. That byte keeps the lobby from
    // reading the datagram as one of its own messages.
    Bytes bytes(size, fill);
    bytes[0] = 0x80;
    return bytes;
}

// An introduced pair: each side's token, and the addresses its router gives it towards the relay port (not
// the ones the lobby saw on its own port: such routers are what the relay is for).
struct Pair {
    Endpoint host;
    Endpoint joiner;
    Endpoint hostAtRelay;
    Endpoint joinerAtRelay;
    std::uint64_t hostToken = 0;
    std::uint64_t joinerToken = 0;
    int slot = -1;
};

Pair introduce(Fixture& f, const Endpoint& host, const Endpoint& joiner) {
    // The same IP addresses with the port 100 higher play the part of the router's other mapping.
    // The tokens and the slot are filled in later; 0 and -1 mean not yet.
    Pair pair{host, joiner, {host.ip, static_cast<std::uint16_t>(host.port + 100)},
              {joiner.ip, static_cast<std::uint16_t>(joiner.port + 100)}};
    // A host that is registered already is only refreshed by this, so several pairs can be made
    // with one host and one game.
    const std::optional<Message> registered = f.only(host, game("alpha"));
    const std::uint32_t id = registered ? std::get<Registered>(registered->body).gameId : 0;
    const std::vector<Outgoing> sent = f.send(joiner, Introduce{id, {}});
    EXPECT_EQ(sent.size(), 2u);
    if (sent.size() != 2) return pair;
    pair.joinerToken = std::get<Introduction>(messageOf(sent[0]).body).relayToken;
    pair.hostToken = std::get<Introduction>(messageOf(sent[1]).body).relayToken;
    return pair;
}

// The slot offered, or the refusal.
std::variant<int, Refusal> askForRelay(Fixture& f, const Endpoint& from, std::uint64_t token, const Endpoint& peer) {
    const std::optional<Message> m = f.only(from, RelayRequest{token, peer});
    if (m && std::holds_alternative<RelayOffer>(m->body)) return std::get<RelayOffer>(m->body).port - firstRelayPort;
    EXPECT_TRUE(m && std::holds_alternative<Refused>(m->body));
    return m && std::holds_alternative<Refused>(m->body) ? std::get<Refused>(m->body).reason : Refusal::limit;
}

int slotOf(const std::variant<int, Refusal>& asked) { return std::holds_alternative<int>(asked) ? std::get<int>(asked) : -1; }

// Binds a side with its cookie; what the lobby sends from the slot's port.
std::vector<Outgoing> bindSide(Fixture& f, int slot, const Endpoint& at, std::uint64_t token, std::uint32_t nonce) {
    const std::vector<Outgoing> sent = f.sendOnRelay(slot, at, RelayBind{token}, true, nonce);
    for (const Outgoing& o : sent) EXPECT_EQ(o.via, slot) << "the relay port answers for itself";
    return sent;
}

Pair relayedPair(Fixture& f, const Endpoint& host, const Endpoint& joiner) {
    Pair pair = introduce(f, host, joiner);
    // It is enough that the joiner asks: the host then binds to the same slot with its own token.
    pair.slot = slotOf(askForRelay(f, joiner, pair.joinerToken, host));
    EXPECT_GE(pair.slot, 0);
    if (pair.slot < 0) return pair;
    bindSide(f, pair.slot, pair.joinerAtRelay, pair.joinerToken, 21);
    bindSide(f, pair.slot, pair.hostAtRelay, pair.hostToken, 22);
    EXPECT_TRUE(f.server.relays().bothBound(pair.slot));
    return pair;
}

}  // namespace

TEST(LobbyServer, RelaysAPairsDatagramsBothWaysUnchangedOnceBothSidesBound) {
    Fixture f;
    const Pair pair = introduce(f, hostA, joiner);
    EXPECT_NE(pair.hostToken, 0u);
    EXPECT_NE(pair.hostToken, pair.joinerToken) << "each side proves itself as itself";
    // Both sides ask, each knowing only the other's address: one slot for the pair.
    const int slot = slotOf(askForRelay(f, joiner, pair.joinerToken, hostA));
    ASSERT_GE(slot, 0);
    EXPECT_EQ(slotOf(askForRelay(f, hostA, pair.hostToken, joiner)), slot);
    EXPECT_EQ(f.server.relays().liveCount(), 1);

    // The joiner's first bind from the address its router gives it there earns only a challenge, no larger.
    const Bytes bind = encode(RelayBind{pair.joinerToken});
    std::vector<Outgoing> sent = f.sendOnRelay(slot, pair.joinerAtRelay, RelayBind{pair.joinerToken}, false, 21);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Challenge>(messageOf(sent[0]).body));
    EXPECT_LE(sent[0].packet.size(), bind.size());
    EXPECT_EQ(sent[0].via, slot);
    sent = bindSide(f, slot, pair.joinerAtRelay, pair.joinerToken, 21);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(std::get<RelayBound>(messageOf(sent[0]).body).peerBound);
    EXPECT_FALSE(f.datagram(slot, pair.joinerAtRelay, enetLike(40, 1))) << "nowhere to go before the host binds";

    // The host's bind completes the pair: both hear so, each with its own nonce.
    sent = bindSide(f, slot, pair.hostAtRelay, pair.hostToken, 22);
    // Two packets come from one bind: the answer to the host and a notice to the joiner. The
    // latter carries 21, the nonce of the joiner's own bind, so the server has to remember it from
    // then.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].to, pair.hostAtRelay);
    EXPECT_EQ(messageOf(sent[0]).header.nonce, 22u);
    EXPECT_TRUE(std::get<RelayBound>(messageOf(sent[0]).body).peerBound);
    EXPECT_EQ(sent[1].to, pair.joinerAtRelay);
    EXPECT_EQ(messageOf(sent[1]).header.nonce, 21u);
    EXPECT_TRUE(std::get<RelayBound>(messageOf(sent[1]).body).peerBound);

    // From now on each side's datagrams go to the other, whatever they hold, up to ENet's largest.
    struct Case {
        Endpoint from;
        Endpoint to;
        std::size_t size;
    };
    const std::vector<Case> cases = {{pair.joinerAtRelay, pair.hostAtRelay, 48},
                                     {pair.hostAtRelay, pair.joinerAtRelay, 300},
                                     {pair.joinerAtRelay, pair.hostAtRelay, 1400},
                                     {pair.hostAtRelay, pair.joinerAtRelay, 1}};
    std::uint64_t bytes = 0;
    for (const Case& c : cases) {
        // The sizes add up to 48 + 300 + 1400 + 1 = 1749 bytes in 4 datagrams. The totals must
        // match exactly, so the datagram sent before the host had bound was not counted.
        const std::optional<Endpoint> to = f.datagram(slot, c.from, enetLike(c.size, 7));
        ASSERT_TRUE(to) << c.size;
        EXPECT_EQ(*to, c.to);
        bytes += c.size;
    }
    EXPECT_EQ(f.server.relays().totals().datagrams, cases.size());
    EXPECT_EQ(f.server.relays().totals().bytes, bytes);
    // A side whose router moves it binds again with its token and the datagrams follow it.
    const Endpoint joinerMoved{joiner.ip, 17000};
    // Same token, new port: the bind replaces the joiner's address, and the host's datagrams go to
    // port 17000 without the host doing anything.
    bindSide(f, slot, joinerMoved, pair.joinerToken, 21);
    EXPECT_EQ(f.datagram(slot, pair.hostAtRelay, enetLike(60, 3)), std::optional<Endpoint>(joinerMoved));
}

TEST(LobbyServer, TheRelayKeepsToItsNumberOfPairsAndEachPairsByteRate) {
    ServerLimits limits;
    limits.relaySlotsPerAddress = 2;
    limits.relayBytesPerSecond = 10000;
    Fixture f(limits, 3);
    // One address holds no more than its share; every slot lent, the next pair hears the relay is full.
    struct Case {
        Endpoint host;
        Endpoint joiner;
        std::optional<Refusal> refusal;
    };
    // Three slots, two per address; first takes one for hostA before the loop. The first case
    // gives hostA its second. The next is refused by the share although a slot is free, so the
    // reason is limit. The third takes the last slot, and the fourth, with addresses that hold
    // none, finds nothing left: full.
    const std::vector<Case> cases = {
        {hostA, {0x0c000001, 1}, std::nullopt},
        {hostA, {0x0c000002, 1}, Refusal::limit},
        {{0x0d000001, 1}, {0x0e000001, 1}, std::nullopt},
        {{0x0f000001, 1}, {0x10000001, 1}, Refusal::full},
    };
    const Pair first = relayedPair(f, hostA, joiner);
    for (const Case& c : cases) {
        const Pair pair = introduce(f, c.host, c.joiner);
        const std::variant<int, Refusal> asked = askForRelay(f, c.joiner, pair.joinerToken, c.host);
        if (c.refusal) {
            ASSERT_TRUE(std::holds_alternative<Refusal>(asked));
            EXPECT_EQ(std::get<Refusal>(asked), *c.refusal);
        } else {
            EXPECT_GE(slotOf(asked), 0);
        }
    }
    EXPECT_EQ(f.server.relays().liveCount(), 3);

    // Two seconds of a flood both ways, 200 bytes every millisecond: the pair gets its rate and a second's
    // worth at the start, no more; the rest is counted as dropped.
    Pair flooding = first;
    f.now += 1;
    bindSide(f, flooding.slot, flooding.hostAtRelay, flooding.hostToken, 22);  // a bind keeps it from going idle
    const double start = f.now;
    std::uint64_t forwarded = 0;
    // 2000 datagrams of 200 bytes offer 400000 bytes in two seconds. At 10000 bytes a second, with
    // one second's worth in hand at the start, 30000 get through: 150 datagrams, and 1850 are
    // counted as over the rate. Both directions draw on one allowance. The lower bound allows for
    // two datagrams less.
    for (int i = 0; i < 2000; ++i) {
        f.now = start + i * 0.001;
        const Endpoint& from = i % 2 == 0 ? flooding.hostAtRelay : flooding.joinerAtRelay;
        if (f.datagram(flooding.slot, from, enetLike(200, 9))) forwarded += 200;
    }
    EXPECT_LE(forwarded, limits.relayBytesPerSecond * 3);
    EXPECT_GE(forwarded, limits.relayBytesPerSecond * 3 - 400);
    EXPECT_EQ(f.server.relays().totals().overRate, 2000 - forwarded / 200);
}

TEST(LobbyServer, AnOutsiderNeitherInjectsIntoARelaySlotNorTakesIt) {
    Fixture f;
    const Pair pair = relayedPair(f, hostA, joiner);
    const Endpoint outsider{0x09090909, 4444};
    // The outsider is introduced to the same host: it holds a token, but for its own pair.
    f.now += 5;
    const Pair own = introduce(f, hostA, outsider);
    const Bytes payload = enetLike(100, 5);
    struct Case {
        const char* what;
        std::function<void()> attempt;
    };
    // An attempt leaves the lobby's answers in f.out, because send, sendOnRelay and datagram all
    // fill that member. The loop below reads them there and lets through just challenges and
    // refusals, sent to the outsider and nobody else.
    const std::vector<Case> cases = {
        {"datagrams from an address never bound", [&] { f.datagram(pair.slot, outsider, payload); }},
        {"datagrams from the host's machine at another port",
         [&] { f.datagram(pair.slot, {hostA.ip, 5001}, payload); }},
        {"a bind with a made-up token", [&] { f.sendOnRelay(pair.slot, outsider, RelayBind{0x1234}); }},
        {"a bind with its own pair's token", [&] { f.sendOnRelay(pair.slot, outsider, RelayBind{own.joinerToken}); }},
        {"a bind with the joiner's token from a forged address, no cookie",
         [&] { f.sendOnRelay(pair.slot, outsider, RelayBind{pair.joinerToken}, false); }},
        {"ending the slot with a made-up token", [&] { f.sendOnRelay(pair.slot, outsider, RelayEnd{0x1234}); }},
        {"ending the slot with a side's token from elsewhere",
         [&] { f.sendOnRelay(pair.slot, outsider, RelayEnd{pair.joinerToken}); }},
        {"asking the relay for the pair as the host with its own token",
         [&] { f.send(outsider, RelayRequest{own.joinerToken, joiner}); }},
    };
    for (const Case& c : cases) {
        c.attempt();
        for (const Outgoing& o : f.out) {
            const Message m = messageOf(o);
            EXPECT_TRUE(std::holds_alternative<Challenge>(m.body) || std::holds_alternative<Refused>(m.body)) << c.what;
            EXPECT_EQ(o.to, outsider) << c.what;
        }
        ASSERT_TRUE(f.server.relays().bothBound(pair.slot)) << c.what;
        // After every attempt the pair's own traffic must still go both ways, to the same
        // addresses as before; otherwise a later case would start from a slot already spoiled.
        EXPECT_EQ(f.datagram(pair.slot, pair.joinerAtRelay, payload), std::optional<Endpoint>(pair.hostAtRelay)) << c.what;
        EXPECT_EQ(f.datagram(pair.slot, pair.hostAtRelay, payload), std::optional<Endpoint>(pair.joinerAtRelay)) << c.what;
    }
    EXPECT_EQ(f.server.relays().liveCount(), 1);
    // The two datagrams from unbound addresses are the strays. Messages of the lobby's own kind
    // with a wrong token do not count as such.
    EXPECT_EQ(f.server.relays().totals().strays, 2u);
    // A request naming someone else's pair with a token of the wrong side, or a guessed one, opens nothing.
    EXPECT_EQ(std::get<Refusal>(askForRelay(f, joiner, pair.hostToken, hostA)), Refusal::notIntroduced);
    EXPECT_EQ(std::get<Refusal>(askForRelay(f, outsider, 42, joiner)), Refusal::notIntroduced);
    EXPECT_EQ(f.server.relays().liveCount(), 1);
}

TEST(LobbyServer, ARelaySlotEndsWhenIdleOrWithEitherSideAndHearsNobodyAfter) {
    struct Case {
        const char* what;
        std::function<void(Fixture&, const Pair&)> end;
    };
    const std::vector<Case> cases = {
        {"idle", [](Fixture& f, const Pair&) {
             f.now += RelayTable::idleSeconds + 1;
             f.server.expire(f.now);
         }},
        {"ended by the host",
         [](Fixture& f, const Pair& p) { f.sendOnRelay(p.slot, p.hostAtRelay, RelayEnd{p.hostToken}); }},
        {"ended by the joiner",
         [](Fixture& f, const Pair& p) { f.sendOnRelay(p.slot, p.joinerAtRelay, RelayEnd{p.joinerToken}); }},
    };
    for (const Case& c : cases) {
        // With one slot in all, the next pair at the end can be served only if the ended slot was
        // really given back.
        Fixture f(ServerLimits{}, 1);
        const Pair pair = relayedPair(f, hostA, joiner);
        // Traffic keeps a slot well past its idle time.
        for (int second = 0; second < 3 * RelayTable::idleSeconds; ++second) {
            // One datagram a second, from alternate sides, for three times the idle time. expire
            // runs each second, so a slot that did not count traffic as use would end here.
            f.now += 1;
            f.server.expire(f.now);
            ASSERT_TRUE(f.datagram(pair.slot, second % 2 ? pair.hostAtRelay : pair.joinerAtRelay, enetLike(30, 1)))
                << c.what;
        }
        c.end(f, pair);
        EXPECT_EQ(f.server.relays().liveCount(), 0) << c.what;
        EXPECT_FALSE(f.datagram(pair.slot, pair.joinerAtRelay, enetLike(30, 1))) << c.what;
        // The ended relay is handed over with its counts. The datagram tried after the end is not
        // among them; the duration is checked as a lower bound because the idle case adds its
        // waiting time.
        std::vector<RelayTable::Ended> ended;
        f.server.takeEndedRelays(ended);
        ASSERT_EQ(ended.size(), 1u) << c.what;
        EXPECT_EQ(ended[0].port, firstRelayPort);
        EXPECT_EQ(ended[0].counts.datagrams, 3 * RelayTable::idleSeconds) << c.what;
        EXPECT_GE(ended[0].seconds, 3 * RelayTable::idleSeconds) << c.what;
        // The freed slot goes to the next pair, and the old pair's addresses reach nobody through it.
        f.now += 5;
        const Pair next = relayedPair(f, {0x0a0a0a0a, 1}, {0x0b0b0b0b, 1});
        EXPECT_EQ(next.slot, pair.slot) << c.what;
        // The slot must hold nothing of its former pair: datagrams from the old host's address are
        // no longer forwarded, while the new host's are.
        EXPECT_FALSE(f.datagram(next.slot, pair.hostAtRelay, enetLike(30, 1))) << c.what;
        EXPECT_TRUE(f.datagram(next.slot, next.hostAtRelay, enetLike(30, 1))) << c.what;
    }
}
