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

#include "net/lobby_announcer.h"
#include "net/lobby_protocol.h"
#include "net/net_host.h"

namespace {

using namespace lobby;

class Client {
public:
    explicit Client(int port) : fd(::socket(AF_INET, SOCK_DGRAM, 0)), port(port) {}
    ~Client() { ::close(fd); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Sends until an answer comes (the program may still be starting), at most about five seconds.
    std::optional<Message> ask(const Body& body, std::uint64_t cookie) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Message m;
        m.header.nonce = 99;
        m.header.cookie = cookie;
        m.body = body;
        const PacketWriter bytes = write(m);
        for (int attempt = 0; attempt < 50; ++attempt) {
            ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            pollfd waiting{fd, POLLIN, 0};
            if (::poll(&waiting, 1, 100) != 1) continue;
            std::uint8_t answer[512];
            const ssize_t got = ::recv(fd, answer, sizeof answer, 0);
            if (got > 0) return read(answer, static_cast<std::size_t>(got));
        }
        return std::nullopt;
    }

    // With the cookie of the last challenge, asking for one first when there is none or it has run out.
    std::optional<Message> askConfirmed(const Body& body) {
        std::optional<Message> answer = ask(body, cookie);
        if (answer && std::holds_alternative<Challenge>(answer->body)) {
            cookie = answer->header.cookie;
            answer = ask(body, cookie);
        }
        return answer;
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
        const char* argv[] = {KELVO_LOBBY_PROGRAM, "--port", port.c_str(), "--bind", "127.0.0.1", nullptr};
        if (posix_spawn(&pid, KELVO_LOBBY_PROGRAM, nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
            pid = -1;
    }
    ~Program() {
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
        if (round % 4 == 0) games = listedGames();  // within the lobby's limit of queries per address
    }
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].name, "lobbyhost");
    EXPECT_EQ(games[0].players, 1);
    EXPECT_TRUE(toldListed);
    host.close();
    for (int round = 0; round < 20 && !games.empty(); ++round) {
        ::usleep(50 * 1000);
        games = listedGames();
    }
    EXPECT_TRUE(games.empty()) << "closing the host withdraws its game";
}
