#include <benchmark/benchmark.h>

#include <malloc.h>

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
