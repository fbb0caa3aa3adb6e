// The kelvo-lobby program on 127.0.0.1: a game registered through its socket, or by a host with the lobby
// set, is listed to a joiner, after each has answered its challenge. Every wait is bounded; the program is ended by its own id.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "net/lobby_announcer.h"
#include "net/lobby_protocol.h"
#include "net/game_finder.h"
#include "net/net_host.h"
#include "net/net_join.h"

namespace {

using namespace lobby;

// A UDP socket on loopback that speaks the lobby's messages. It stands for one address and port
// and keeps the cookie given to that address, so a test uses several clients to act as host,
// joiner and outsider.
class Client {
public:
    // sin_port stays 0, so the system picks a free port. Binding to loopback before the first send
    // gives the socket a definite address, which endpoint() can then report for a relay request.
    explicit Client(int port) : fd(::socket(AF_INET, SOCK_DGRAM, 0)), port(port) {
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any);
    }
    ~Client() { ::close(fd); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Sends until an answer comes (the program may still be starting), at most about five seconds.
    std::optional<Message> ask(const Body& body, std::uint64_t cookie, int at = 0) {
        Message m;
        m.header.nonce = 99;
        m.header.cookie = cookie;
        m.body = body;
        const PacketWriter bytes = write(m);
        for (int attempt = 0; attempt < 50; ++attempt) {
            sendRaw(std::vector<std::uint8_t>(bytes.data(), bytes.data() + bytes.size()), at);
            const std::vector<std::uint8_t> answer = receiveRaw(100);
            // The first datagram to arrive ends the wait, whatever its kind, and one that does not
            // parse gives an empty result. Callers therefore look at the kind of the body before
            // they use it.
            if (!answer.empty()) return read(answer.data(), answer.size());
        }
        return std::nullopt;
    }

    // With the cookie of the last challenge, asking for one first when there is none or it has run out.
    // `at` is another port of the program's than its own.
    std::optional<Message> askConfirmed(const Body& body, int at = 0) {
        // The cookie starts at 0, so a client's first call is expected to meet a challenge. The
        // new cookie is kept for later calls and the question is repeated once; a second challenge
        // would be returned to the caller as it is.
        std::optional<Message> answer = ask(body, cookie, at);
        if (answer && std::holds_alternative<Challenge>(answer->body)) {
            cookie = answer->header.cookie;
            answer = ask(body, cookie, at);
        }
        return answer;
    }

    void sendRaw(const std::vector<std::uint8_t>& bytes, int at = 0) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(at == 0 ? port : at));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

    // The next datagram within the wait, and the port it came from; empty when none came.
    std::vector<std::uint8_t> receiveRaw(int milliseconds, int* fromPort = nullptr) {
        pollfd waiting{fd, POLLIN, 0};
        // poll gives 0 on a timeout and -1 on an error. Both count as nothing received, as does a
        // datagram without content further down, and fromPort is then left untouched.
        if (::poll(&waiting, 1, milliseconds) != 1) return {};
        std::uint8_t answer[2048];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t got = ::recvfrom(fd, answer, sizeof answer, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (got <= 0) return {};
        if (fromPort) *fromPort = ntohs(from.sin_port);
        return std::vector<std::uint8_t>(answer, answer + got);
    }

    Endpoint endpoint() const {
        sockaddr_in own{};
        socklen_t length = sizeof own;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length);
        // As ENet keeps addresses: the address in network order, the port in host order.
        return {own.sin_addr.s_addr, ntohs(own.sin_port)};
    }

private:
    int fd;
    int port;
    std::uint64_t cookie = 0;
};

// Each test runs its own program on a port of its own, since the tests run side by side.
struct Program {
    pid_t pid = -1;
    explicit Program(int portNumber) {
        const std::string port = std::to_string(portNumber);
        // The argument list must end with a null pointer. The strings need to live only until
        // posix_spawn returns, which is before the program listens; the repeated sends in
        // Client::ask bridge that gap.
        const char* argv[] = {KELVO_LOBBY_PROGRAM, "--port", port.c_str(), "--bind", "127.0.0.1",
                              "--relay-limit", "2", nullptr};
        if (posix_spawn(&pid, KELVO_LOBBY_PROGRAM, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid = -1;
    }
    ~Program() {
        // After a failed start there is nothing to end, and kill with -1 would signal every
        // process this user may signal. Otherwise the wait after the signal reaps the program
        // before the test returns.
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
};

}  // namespace

TEST(LobbyProgram, ListsAGameRegisteredThroughItsSocket) {
    const int port = KELVO_LOBBY_TEST_PORT;
    Program program(port);
    ASSERT_GT(program.pid, 0);
    Client host(port);
    Registration r;
    r.name = "alpha";
    r.level = "plateau";
    r.players = 2;
    r.freePlaces = 2;
    r.version = "test-version";
    const std::optional<Message> registered = host.askConfirmed(r);
    ASSERT_TRUE(registered && std::holds_alternative<Registered>(registered->body));
    EXPECT_EQ(registered->header.nonce, 99u);

    Client joiner(port);
    // The joiner has a port of its own and so must earn a cookie of its own. The version in the
    // query has to equal the registered one, for the list keeps to games of that version.
    const std::optional<Message> listed = joiner.askConfirmed(Query{"test-version", 0});
    ASSERT_TRUE(listed && std::holds_alternative<ListPage>(listed->body));
    const ListPage& page = std::get<ListPage>(listed->body);
    ASSERT_EQ(page.games.size(), 1u);
    EXPECT_EQ(page.games[0].name, "alpha");
    EXPECT_EQ(page.games[0].id, std::get<Registered>(registered->body).gameId);
}

TEST(LobbyProgram, AHostWithTheLobbySetIsListedThereAndLeavesWhenClosed) {
    const int port = KELVO_LOBBY_TEST_PORT + 1;
    Program program(port);
    ASSERT_GT(program.pid, 0);
    HostConfig config;
    config.bind = "127.0.0.1";
    config.port = 0;
    config.name = "lobbyhost";
    config.levelName = "plateau";
    config.lobby = "127.0.0.1:" + std::to_string(port);
    NetHost host;
    std::string error;
    ASSERT_TRUE(host.open(config, error)) << error;
    Client joiner(port);
    // The lobby lists by version, so the query must carry the version text made from the host's
    // own protocol setting.
    const std::string version = net::lobbyVersion(config.protocol);
    auto listedGames = [&] {
        const std::optional<Message> listed = joiner.askConfirmed(Query{version, 0});
        return listed && std::holds_alternative<ListPage>(listed->body) ? std::get<ListPage>(listed->body).games
                                                                        : std::vector<ListedGame>{};
    };
    std::vector<ListedGame> games;
    std::string notice;
    bool toldListed = false;
    // The first registration may come before the program listens: it is sent again within a second.
    for (int round = 0; round < 200 && (games.empty() || !toldListed); ++round) {
        host.serviceLobby(50);
        while (host.takeNotice(notice)) toldListed = toldListed || notice.find("listed on the lobby") != std::string::npos;
        // Asked in rounds 0, 4, 8 and so on; in between, games keeps the last result. The loop
        // ends once the game is listed and the host's notice has been taken, in whichever order
        // they come.
        if (round % 4 == 0) games = listedGames();  // within the lobby's limit of queries per address
    }
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].name, "lobbyhost");
    EXPECT_EQ(games[0].players, 1);
    EXPECT_TRUE(toldListed);
    host.close();
    // Twenty pauses of 50 ms make about a second, well inside the ten seconds a registration lives
    // without a refresh, so a game that goes here was withdrawn and did not run out.
    for (int round = 0; round < 20 && !games.empty(); ++round) {
        ::usleep(50 * 1000);
        games = listedGames();
    }
    EXPECT_TRUE(games.empty()) << "closing the host withdraws its game";
}

TEST(LobbyProgram, RelaysAnIntroducedPairThroughARelayPortBothWays) {
    const int port = KELVO_LOBBY_TEST_PORT + 2;
    Program program(port);
    ASSERT_GT(program.pid, 0);
    Client host(port);
    Client joiner(port);
    Registration r;
    r.name = "relayed";
    r.level = "plateau";
    r.freePlaces = 1;
    r.version = "test-version";
    const std::optional<Message> registered = host.askConfirmed(r);
    ASSERT_TRUE(registered && std::holds_alternative<Registered>(registered->body));
    const std::optional<Message> introduced = joiner.askConfirmed(Introduce{std::get<Registered>(registered->body).gameId, {}});
    ASSERT_TRUE(introduced && std::holds_alternative<Introduction>(introduced->body));
    const std::uint64_t joinerToken = std::get<Introduction>(introduced->body).relayToken;
    // The host hears of the joiner on its own socket.
    std::optional<Message> toHost;
    // Late repeats of the answer to the registration may still wait on this socket, so anything
    // but an introduction is dropped and the next datagram tried, for about five seconds at most.
    for (int round = 0; round < 50 && !toHost; ++round) {
        const std::vector<std::uint8_t> bytes = host.receiveRaw(100);
        if (!bytes.empty()) toHost = read(bytes.data(), bytes.size());
        if (toHost && !std::holds_alternative<Introduction>(toHost->body)) toHost.reset();
    }
    ASSERT_TRUE(toHost);
    const std::uint64_t hostToken = std::get<Introduction>(toHost->body).relayToken;

    const std::optional<Message> offer = joiner.askConfirmed(RelayRequest{joinerToken, host.endpoint()});
    ASSERT_TRUE(offer && std::holds_alternative<RelayOffer>(offer->body));
    const int relayPort = std::get<RelayOffer>(offer->body).port;
    EXPECT_NE(relayPort, port);
    const std::optional<Message> sameOffer = host.askConfirmed(RelayRequest{hostToken, joiner.endpoint()});
    ASSERT_TRUE(sameOffer && std::holds_alternative<RelayOffer>(sameOffer->body));
    EXPECT_EQ(std::get<RelayOffer>(sameOffer->body).port, relayPort);

    const std::optional<Message> joinerBound = joiner.askConfirmed(RelayBind{joinerToken}, relayPort);
    ASSERT_TRUE(joinerBound && std::holds_alternative<RelayBound>(joinerBound->body));
    // The host binds second, so its answer must say that the peer is bound already. The joiner is
    // told so as well, in a packet that the draining loop in passes skips.
    const std::optional<Message> hostBound = host.askConfirmed(RelayBind{hostToken}, relayPort);
    ASSERT_TRUE(hostBound && std::holds_alternative<RelayBound>(hostBound->body));
    EXPECT_TRUE(std::get<RelayBound>(hostBound->body).peerBound);

    // Datagrams of any content but the lobby's own go through unchanged, from the relay port.
    auto passes = [&](Client& from, Client& to, std::vector<std::uint8_t> bytes) {
        // Up to 20 sends, since a datagram may be lost. After a first arrival the inner loop
        // drains what is queued without waiting and passes over leftovers. The source port must be
        // the relay's: the receiver is not to see the sender's own.
        for (int attempt = 0; attempt < 20; ++attempt) {
            from.sendRaw(bytes, relayPort);
            int sourcePort = 0;
            for (std::vector<std::uint8_t> got = to.receiveRaw(100, &sourcePort); !got.empty();
                 got = to.receiveRaw(0, &sourcePort)) {
                if (got == bytes && sourcePort == relayPort) return true;
            }
        }
        return false;
    };
    std::vector<std::uint8_t> action(120, 0x5a);
    action[0] = 0x80;
    std::vector<std::uint8_t> fragment(1400, 0x33);
    EXPECT_TRUE(passes(joiner, host, action));
    EXPECT_TRUE(passes(host, joiner, fragment));
    // An outsider's datagram to the relay port reaches neither.
    Client outsider(port);
    outsider.sendRaw(std::vector<std::uint8_t>(64, 0x44), relayPort);
    // Repeats of the earlier payloads may still arrive and are allowed; just the outsider's 64
    // bytes must not appear. The first wait is longer to give them time to come through.
    for (Client* side : {&host, &joiner}) {
        for (std::vector<std::uint8_t> got = side->receiveRaw(200); !got.empty(); got = side->receiveRaw(50))
            EXPECT_NE(got, std::vector<std::uint8_t>(64, 0x44));
    }
}

TEST(LobbyProgram, AGameListedThereIsFoundBesideTheLocalOnesAndMetThroughIt) {
    // The relay's tests take the ports before.
    const int port = KELVO_LOBBY_TEST_PORT + 8;
    // A known port and not 0, because the finder is opened with it to look for the game on the
    // local network.
    const int gamePort = KELVO_LOBBY_TEST_PORT + 9;
    Program program(port);
    ASSERT_GT(program.pid, 0);
    HostConfig config;
    config.bind = "127.0.0.1";
    config.port = gamePort;
    config.humanLimit = 2;
    config.name = "listed";
    config.levelName = "plateau";
    config.limits = {10, 3};
    config.lobby = "127.0.0.1:" + std::to_string(port);
    NetHost host;
    std::string error;
    ASSERT_TRUE(host.open(config, error)) << error;
    GameFinder finder;
    ASSERT_TRUE(finder.open(gamePort, error)) << error;
    ASSERT_TRUE(finder.aimAtLobby(config.lobby, error)) << error;
    auto listed = [&] { return finder.lobby()->gameCount; };
    // Host and finder share this thread, so they are served in turn; waiting for one alone would
    // leave the other unable to answer.
    for (int round = 0; round < 500 && (listed() == 0 || finder.count == 0); ++round) {
        host.serviceLobby(10);
        finder.poll();
    }
    // The same game twice: answering on this network, and listed at the lobby.
    ASSERT_EQ(finder.count, 1);
    EXPECT_EQ(finder.found[0].answer.name, "listed");
    EXPECT_GT(finder.found[0].roundTrip, 0.0);
    ASSERT_EQ(listed(), 1);
    const ListedGame game = finder.lobby()->games[0];
    EXPECT_EQ(game.name, "listed");
    EXPECT_GT(finder.roundTripThroughLobby(game), 0.0);
    EXPECT_LT(finder.roundTripThroughLobby(game), 2.0);

    JoinConfig wanted;
    wanted.lobby = config.lobby;
    // The game is named by its number at the lobby and no address is given, so the join has to go
    // by way of an introduction.
    wanted.listedId = game.id;
    wanted.name = "joiner";
    wanted.limits = config.limits;
    NetJoin join;
    ASSERT_TRUE(join.connect(wanted, error)) << error;
    for (int round = 0; round < 1000 && join.state() == NetJoin::State::connecting; ++round) {
        host.serviceLobby(5);
        join.serviceLobby(5);
    }
    ASSERT_EQ(join.state(), NetJoin::State::lobby) << join.stopReason;
    // The joiner can be in before the host has counted it, so the host is served a little longer.
    // The two humans are the host's own player and the joiner.
    for (int round = 0; round < 100 && host.humans() < 2; ++round) host.serviceLobby(5);
    EXPECT_EQ(host.humans(), 2);
    EXPECT_EQ(join.path(), net::MeetingPath::direct);
    EXPECT_EQ(host.path(), net::MeetingPath::direct);
    join.leave();
    host.close();
}
