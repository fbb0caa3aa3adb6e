#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "lobby/lobby_server.h"

namespace {

using namespace lobby;

Registration sample(int i) {
    Registration r;
    r.name = "host " + std::to_string(i);
    r.level = "the longest level n";  // as long as a level name may be: the worst case for the strings
    r.players = 2;
    r.freePlaces = 6;
    r.version = "0.25.0";
    r.local = {0x0100a8c0, 27960};
    return r;
}

void send(LobbyServer& server, const Endpoint& from, Body body, double now, std::vector<Outgoing>& out) {
    Message m;
    m.header.cookie = server.cookieFor(from, now);
    m.body = std::move(body);
    const PacketWriter bytes = write(m);
    out.clear();
    server.receive(from, bytes.data(), bytes.size(), now, out);
}

Endpoint hostNumber(int i) { return {static_cast<std::uint32_t>(0x0a000000 + i), 27960}; }

// The server's heap with 10,000 games registered, each from an address of its own.
void BM_LobbyMemoryWithTenThousandGames(benchmark::State& state) {
    const int games = static_cast<int>(state.range(0));
    std::size_t used = 0;
    for (auto _ : state) {
        const std::size_t before = mallinfo2().uordblks;
        auto server = std::make_unique<LobbyServer>(1, 2);
        std::vector<Outgoing> out;
        out.reserve(2);
        for (int i = 0; i < games; ++i) send(*server, hostNumber(i), sample(i), 1.0, out);
        used = mallinfo2().uordblks - before;
        if (server->gameCount() != games) state.SkipWithError("not every game registered");
        benchmark::DoNotOptimize(server);
    }
    state.counters["heap_bytes"] = static_cast<double>(used);
    state.counters["bytes_per_game"] = static_cast<double>(used) / games;
}
BENCHMARK(BM_LobbyMemoryWithTenThousandGames)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One query for the first page with 10,000 games of the asker's version listed.
void BM_LobbyQueryAmongTenThousandGames(benchmark::State& state) {
    ServerLimits limits;
    limits.queriesPerSecond = 1e9;
    limits.queryBurst = 1e9;
    LobbyServer server(1, 2, limits);
    std::vector<Outgoing> out;
    for (int i = 0; i < 10000; ++i) send(server, hostNumber(i), sample(i), 1.0, out);
    Message query;
    const Endpoint joiner{0x0b000001, 4000};
    query.header.cookie = server.cookieFor(joiner, 1.0);
    query.body = Query{"0.25.0", 0};
    const PacketWriter bytes = write(query);
    for (auto _ : state) {
        out.clear();
        server.receive(joiner, bytes.data(), bytes.size(), 1.0, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LobbyQueryAmongTenThousandGames)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// A pair introduced, offered the relay and bound on slot 0, as a relayed match has it.
struct BoundPair {
    Endpoint hostAtRelay{0x0a000001, 40000};
    Endpoint joinerAtRelay{0x0b000001, 40001};
};

BoundPair bindPair(LobbyServer& server, double now) {
    std::vector<Outgoing> out;
    const Endpoint host{0x0a000001, 27960};
    const Endpoint joiner{0x0b000001, 27960};
    send(server, host, sample(0), now, out);
    const std::uint32_t id = std::get<Registered>(read(out[0].packet.data(), out[0].packet.size())->body).gameId;
    send(server, joiner, Introduce{id, {}}, now, out);
    const std::uint64_t joinerToken = std::get<Introduction>(read(out[0].packet.data(), out[0].packet.size())->body).relayToken;
    const std::uint64_t hostToken = std::get<Introduction>(read(out[1].packet.data(), out[1].packet.size())->body).relayToken;
    send(server, joiner, RelayRequest{joinerToken, host}, now, out);
    BoundPair pair;
    for (const auto& [at, token] : {std::pair{pair.joinerAtRelay, joinerToken}, std::pair{pair.hostAtRelay, hostToken}}) {
        Message bind;
        bind.header.cookie = server.cookieFor(at, now);
        bind.body = RelayBind{token};
        const PacketWriter bytes = write(bind);
        out.clear();
        server.receiveOnRelay(0, at, bytes.data(), bytes.size(), now, out);
    }
    return pair;
}

}  // namespace

// The relay's work for one datagram of a bound pair, both ways in turn: what the lobby spends per forwarded
// packet beyond the receive and the send themselves. 120 bytes is a two-player match's action packet.
void BM_LobbyRelayForwardsADatagram(benchmark::State& state) {
    ServerLimits limits;
    limits.relayBytesPerSecond = 1e12;  // the cost of the forwarding, not of the cap's drops
    LobbyServer server(1, 2, limits, {40100});
    const BoundPair pair = bindPair(server, 1.0);
    std::vector<std::uint8_t> datagram(static_cast<std::size_t>(state.range(0)), 0x11);
    datagram[0] = 0x80;
    std::vector<Outgoing> out;
    out.reserve(2);
    double now = 1.0;
    bool fromHost = false;
    for (auto _ : state) {
        now += 1e-6;
        fromHost = !fromHost;
        const std::optional<Endpoint> to = server.receiveOnRelay(0, fromHost ? pair.hostAtRelay : pair.joinerAtRelay,
                                                                 datagram.data(), datagram.size(), now, out);
        benchmark::DoNotOptimize(to);
    }
    if (server.relays().totals().datagrams != static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("a datagram was not forwarded");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_LobbyRelayForwardsADatagram)->Arg(120)->Arg(1400);

// The heap the relay's slots take, per pair the lobby can relay.
void BM_LobbyRelayMemoryPerSlot(benchmark::State& state) {
    const int slots = static_cast<int>(state.range(0));
    std::vector<std::uint16_t> ports;
    for (int i = 0; i < slots; ++i) ports.push_back(static_cast<std::uint16_t>(40000 + i));
    std::size_t used = 0;
    for (auto _ : state) {
        // A lobby without a relay beside one with it: the difference is the slots'.
        const std::size_t before = mallinfo2().uordblks;
        auto without = std::make_unique<LobbyServer>(1, 2, ServerLimits{});
        const std::size_t middle = mallinfo2().uordblks;
        auto with = std::make_unique<LobbyServer>(1, 2, ServerLimits{}, ports);
        used = (mallinfo2().uordblks - middle) - (middle - before);
        benchmark::DoNotOptimize(without);
        benchmark::DoNotOptimize(with);
    }
    state.counters["relay_heap_bytes"] = static_cast<double>(used);
    state.counters["bytes_per_slot"] = static_cast<double>(used) / slots;
}
BENCHMARK(BM_LobbyRelayMemoryPerSlot)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {

int loopbackSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return fd;
}

Endpoint endpointOf(int fd) {
    sockaddr_in own{};
    socklen_t length = sizeof own;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&own), &length);
    return {own.sin_addr.s_addr, ntohs(own.sin_port)};
}

sockaddr_in socketAddressOf(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = endpoint.ip;
    address.sin_port = htons(endpoint.port);
    return address;
}

}  // namespace

// One forwarded datagram as kelvo-lobby handles it, on 127.0.0.1: one side's send, the wait for the ports of a
// lobby with that many relay slots, the receive, the relay's decision and the send on, and the other side's
// receive. Less the same two sides sending straight to each other (below), it is the lobby's cost per packet.
void BM_LobbyRelayForwardsThroughSockets(benchmark::State& state) {
    const int slots = static_cast<int>(state.range(0));
    std::vector<int> ports;
    for (int i = 0; i <= slots; ++i) ports.push_back(loopbackSocket());
    const int sideA = loopbackSocket();
    const int sideB = loopbackSocket();
    std::vector<std::uint16_t> relayPorts;
    for (int i = 1; i <= slots; ++i) relayPorts.push_back(endpointOf(ports[static_cast<std::size_t>(i)]).port);
    ServerLimits limits;
    limits.relayBytesPerSecond = 1e12;
    LobbyServer server(1, 2, limits, relayPorts);
    const BoundPair pair = bindPair(server, 1.0);
    // The pair's bound addresses stand for the two sockets here.
    const Endpoint a = endpointOf(sideA);
    const Endpoint b = endpointOf(sideB);
    const int waiting = ::epoll_create1(0);
    for (std::size_t i = 0; i < ports.size(); ++i) {
        epoll_event wanted{};
        wanted.events = EPOLLIN;
        wanted.data.u32 = static_cast<std::uint32_t>(i);
        ::epoll_ctl(waiting, EPOLL_CTL_ADD, ports[i], &wanted);
    }
    epoll_event ready[64];
    const sockaddr_in relay = socketAddressOf(endpointOf(ports[1]));
    std::vector<std::uint8_t> datagram(120, 0x11);
    datagram[0] = 0x80;
    std::uint8_t received[2048];
    std::vector<Outgoing> out;
    bool fromA = false;
    for (auto _ : state) {
        fromA = !fromA;
        ::sendto(fromA ? sideA : sideB, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&relay), sizeof relay);
        ::epoll_wait(waiting, ready, 64, 100);
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t got = ::recvfrom(ports[1], received, sizeof received, 0, reinterpret_cast<sockaddr*>(&from), &length);
        // The sockets' addresses are not the pair's: the decision is made for the bound side it stands for.
        const std::optional<Endpoint> to = server.receiveOnRelay(0, fromA ? pair.joinerAtRelay : pair.hostAtRelay,
                                                                 received, static_cast<std::size_t>(got), 1.0, out);
        if (to) {
            const sockaddr_in onward = socketAddressOf(fromA ? b : a);
            ::sendto(ports[1], received, static_cast<std::size_t>(got), 0, reinterpret_cast<const sockaddr*>(&onward), sizeof onward);
        }
        pollfd arriving{fromA ? sideB : sideA, POLLIN, 0};
        ::poll(&arriving, 1, 100);
        ::recv(arriving.fd, received, sizeof received, 0);
    }
    for (int fd : ports) ::close(fd);
    ::close(waiting);
    ::close(sideA);
    ::close(sideB);
}
BENCHMARK(BM_LobbyRelayForwardsThroughSockets)->Arg(64)->Arg(1024);

// The two sides alone, straight to each other: what a datagram costs without the lobby.
void BM_LobbyRelayBaselineWithoutTheLobby(benchmark::State& state) {
    const int sideA = loopbackSocket();
    const int sideB = loopbackSocket();
    const sockaddr_in toA = socketAddressOf(endpointOf(sideA));
    const sockaddr_in toB = socketAddressOf(endpointOf(sideB));
    std::vector<std::uint8_t> datagram(120, 0x11);
    std::uint8_t received[2048];
    bool fromA = false;
    for (auto _ : state) {
        fromA = !fromA;
        const sockaddr_in& to = fromA ? toB : toA;
        ::sendto(fromA ? sideA : sideB, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        pollfd arriving{fromA ? sideB : sideA, POLLIN, 0};
        ::poll(&arriving, 1, 100);
        ::recv(arriving.fd, received, sizeof received, 0);
    }
    ::close(sideA);
    ::close(sideB);
}
BENCHMARK(BM_LobbyRelayBaselineWithoutTheLobby);
