// kelvo-lobby: the meeting point where hosts announce their games and joiners find them and are introduced,
// and the relay for the pairs whose routers let nothing through directly.
#include <enet/enet.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "lobby/lobby_server.h"

namespace {

// Set by the signal handler and polled by serve's loop; volatile sig_atomic_t is the type a
// handler may write without the loop missing the change or reading half of it.
volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

constexpr int maxRelayLimit = 1024;

// Defaults stand for options left out. An empty bind means every local address, and relayLimit is
// both the number of relay sockets and the number of slots.
struct Options {
    int port = 27950;
    std::string bind;
    int relayLimit = 64;
    int relayRate = 65536;
    int relayFirstPort = 0;  // 0: ports the system chooses
};

// Takes the whole text as a decimal number or fails: "80x" stops at the x, and an empty text
// leaves end at its start. A value too big for long is pinned to long's limit, so the range check
// refuses it. On failure number keeps its old value.
bool parseNumber(const char* text, long low, long high, int& number) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < low || value > high) return false;
    number = static_cast<int>(value);
    return true;
}

// Nothing on a wrong command line, after saying why.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last without its value matches no branch below and ends in the
        // usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            if (!parseNumber(argv[++i], 1, 65535, options.port)) {
                std::fprintf(stderr, "kelvo-lobby: --port takes a number from 1 to 65535\n");
                return false;
            }
        } else if (arg == "--bind" && hasValue) {
            options.bind = argv[++i];
        } else if (arg == "--relay-limit" && hasValue) {
            if (!parseNumber(argv[++i], 0, maxRelayLimit, options.relayLimit)) {
                std::fprintf(stderr, "kelvo-lobby: --relay-limit takes a number of pairs from 0 to %d\n", maxRelayLimit);
                return false;
            }
        } else if (arg == "--relay-rate" && hasValue) {
            if (!parseNumber(argv[++i], 1024, 100000000, options.relayRate)) {
                std::fprintf(stderr, "kelvo-lobby: --relay-rate takes bytes a second from 1024 to 100000000\n");
                return false;
            }
        } else if (arg == "--relay-ports" && hasValue) {
            if (!parseNumber(argv[++i], 1, 65535, options.relayFirstPort)) {
                std::fprintf(stderr, "kelvo-lobby: --relay-ports takes the first port, from 1 to 65535\n");
                return false;
            }
        } else {
            std::fprintf(stderr, "usage: kelvo-lobby [--port P] [--bind ADDR] [--relay-limit N] [--relay-rate BYTES] "
                                 "[--relay-ports FIRST]\n");
            return false;
        }
    }
    // Checked after the loop because the two options may come in either order. With 64 pairs the
    // highest first port is 65472, since 65472 + 63 = 65535.
    if (options.relayFirstPort != 0 && options.relayFirstPort + options.relayLimit - 1 > 65535) {
        std::fprintf(stderr, "kelvo-lobby: --relay-ports %d leaves no room for %d ports\n", options.relayFirstPort,
                     options.relayLimit);
        return false;
    }
    return true;
}

// Gives a bound, non-blocking socket, or ENET_SOCKET_NULL with nothing left open. Non-blocking
// matters because drain reads until nothing is waiting and would otherwise hang the loop.
ENetSocket openSocket(ENetAddress address) {
    const ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) return socket;
    if (enet_socket_bind(socket, &address) != 0 || enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1) != 0) {
        enet_socket_destroy(socket);
        return ENET_SOCKET_NULL;
    }
    return socket;
}

// Asks the system, because a socket bound to port 0 has a number only the system knows; 0 when the
// question fails.
std::uint16_t portOf(ENetSocket socket) {
    ENetAddress bound{};
    return enet_socket_get_address(socket, &bound) == 0 ? bound.port : 0;
}

// The lobby's own port first, then one per relay slot.
struct Sockets {
    // Slot n sits at index n + 1 and the lobby's own socket at 0, so a via of -1 maps to its
    // socket by adding 1 too.
    std::vector<ENetSocket> all;
    ~Sockets() {
        for (ENetSocket socket : all) enet_socket_destroy(socket);
    }
    std::vector<std::uint16_t> relayPorts() const {
        std::vector<std::uint16_t> ports;
        for (std::size_t i = 1; i < all.size(); ++i) ports.push_back(portOf(all[i]));
        return ports;
    }
};

// Stops at the first port that fails; the sockets opened before it stay in the list and are closed
// by the destructor of Sockets.
bool openSockets(const Options& options, ENetAddress address, Sockets& sockets) {
    address.port = static_cast<enet_uint16>(options.port);
    sockets.all.push_back(openSocket(address));
    if (sockets.all.back() == ENET_SOCKET_NULL) {
        std::fprintf(stderr, "kelvo-lobby: could not listen on UDP port %d (in use, or not allowed)\n", options.port);
        return false;
    }
    for (int slot = 0; slot < options.relayLimit; ++slot) {
        // With a first port of 28000, slot 3 gets 28003; with 0 each bind asks for port 0 and the
        // system picks one.
        address.port = static_cast<enet_uint16>(options.relayFirstPort == 0 ? 0 : options.relayFirstPort + slot);
        sockets.all.push_back(openSocket(address));
        if (sockets.all.back() == ENET_SOCKET_NULL) {
            std::fprintf(stderr, "kelvo-lobby: could not open relay port %d (in use, or not allowed)\n", address.port);
            return false;
        }
    }
    return true;
}

// The result is not looked at: a datagram that cannot go out is lost, as with any UDP loss. The
// const_cast is needed because ENetBuffer holds a plain pointer; sending only reads through it.
void send(const Sockets& sockets, int via, const lobby::Endpoint& to, const std::uint8_t* data, std::size_t size) {
    ENetAddress address{to.ip, to.port};
    ENetBuffer buffer{const_cast<std::uint8_t*>(data), size};
    enet_socket_send(sockets.all[static_cast<std::size_t>(via + 1)], &address, &buffer, 1);
}

void flush(const Sockets& sockets, std::vector<lobby::Outgoing>& out) {
    for (const lobby::Outgoing& datagram : out) send(sockets, datagram.via, datagram.to, datagram.packet.data(), datagram.packet.size());
    out.clear();
}

// What the socket has waiting, a bounded number at a time so that one busy port starves no other.
void drain(lobby::LobbyServer& server, const Sockets& sockets, int via, double now, std::vector<lobby::Outgoing>& out) {
    // One buffer shared by all calls, so drain has to stay on a single thread.
    static std::uint8_t data[ENET_PROTOCOL_MAXIMUM_MTU];
    for (int n = 0; n < 64; ++n) {
        ENetAddress from{};
        ENetBuffer buffer{data, sizeof data};
        const int got = enet_socket_receive(sockets.all[static_cast<std::size_t>(via + 1)], &from, &buffer, 1);
        // Nothing is waiting. An empty datagram reads as 0 as well; whatever is queued behind it
        // makes epoll report the socket again.
        if (got == 0) return;
        if (got < 0) continue;  // an error queued on the socket, or a datagram too large: both are dropped
        const lobby::Endpoint sender{from.host, from.port};
        const std::size_t size = static_cast<std::size_t>(got);
        if (via < 0) {
            server.receive(sender, data, size, now, out);
        } else if (const std::optional<lobby::Endpoint> to = server.receiveOnRelay(via, sender, data, size, now, out)) {
            // Leaves by the relay port it came in on, which is the port the other side bound
            // through.
            send(sockets, via, *to, data, size);
        }
        // Sent after each datagram, so out is empty again before the next one is handled.
        flush(sockets, out);
    }
}

void logEnded(lobby::LobbyServer& server, std::vector<lobby::RelayTable::Ended>& ended) {
    // The table queues at most one entry per slot between two calls, so serve collects them on
    // every turn. Entries are appended, hence the clear at the end.
    server.takeEndedRelays(ended);
    for (const lobby::RelayTable::Ended& e : ended) {
        std::printf("kelvo-lobby: relay on port %u ended %s after %.1f s: %llu datagrams, %llu bytes, %llu over the "
                    "rate, %llu strays\n",
                    e.port, e.idle ? "idle" : "by a side", e.seconds, static_cast<unsigned long long>(e.counts.datagrams),
                    static_cast<unsigned long long>(e.counts.bytes), static_cast<unsigned long long>(e.counts.overRate),
                    static_cast<unsigned long long>(e.counts.strays));
    }
    if (!ended.empty()) std::fflush(stdout);
    ended.clear();
}

std::uint64_t randomWord(std::random_device& device) {
    // Widened before the shift, because shifting a 32-bit value by 32 bits is undefined.
    return (std::uint64_t{device()} << 32) | device();
}

void sayWhereListening(const Options& options) {
    std::printf("kelvo-lobby: listening on UDP port %d of %s\n", options.port,
                options.bind.empty() ? "every address" : options.bind.c_str());
    // The last port is inclusive: 64 pairs from 28000 are shown as 28000 to 28063. With a limit of
    // 0 nothing is said about relaying.
    if (options.relayLimit > 0 && options.relayFirstPort != 0)
        std::printf("kelvo-lobby: relaying up to %d pairs at %d bytes a second each on UDP ports %d to %d\n",
                    options.relayLimit, options.relayRate, options.relayFirstPort,
                    options.relayFirstPort + options.relayLimit - 1);
    else if (options.relayLimit > 0)
        std::printf("kelvo-lobby: relaying up to %d pairs at %d bytes a second each on UDP ports the system chose\n",
                    options.relayLimit, options.relayRate);
    std::fflush(stdout);
}

// Until asked to stop: woken by the ports that have datagrams, however many slots there are.
bool serve(lobby::LobbyServer& server, const Sockets& sockets) {
    const int waiting = ::epoll_create1(0);
    if (waiting < 0) return false;
    for (std::size_t i = 0; i < sockets.all.size(); ++i) {
        epoll_event wanted{};
        wanted.events = EPOLLIN;
        // The event carries the index into sockets.all, and taking 1 off gives drain its via.
        // Without EPOLLET a socket is reported for as long as it holds data, so what drain leaves
        // after its 64 reads comes up on the next wait.
        wanted.data.u32 = static_cast<std::uint32_t>(i);
        ::epoll_ctl(waiting, EPOLL_CTL_ADD, sockets.all[i], &wanted);
    }
    std::vector<epoll_event> ready(64);
    std::vector<lobby::Outgoing> out;
    std::vector<lobby::RelayTable::Ended> ended;
    // A steady clock, so that setting the system's time neither expires games early nor keeps
    // them.
    const auto start = std::chrono::steady_clock::now();
    double lastExpiry = 0.0;
    while (!stopRequested) {
        // A signal makes this return -1, which skips the event loop and lets the while condition
        // see the stop. The 100 ms limit keeps expiry and logging going when no datagram arrives.
        const int count = ::epoll_wait(waiting, ready.data(), static_cast<int>(ready.size()), 100);
        const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (int i = 0; i < count; ++i)
            drain(server, sockets, static_cast<int>(ready[static_cast<std::size_t>(i)].data.u32) - 1, now, out);
        // Sweeping once a second is enough; a game or slot may outlive its time by about that
        // long.
        if (now - lastExpiry >= 1.0) {
            server.expire(now);
            lastExpiry = now;
        }
        logEnded(server, ended);
    }
    ::close(waiting);
    return true;
}

}  // namespace

// Exits with 2 for a wrong command line, 1 when the library, the sockets or epoll fail, and 0
// after a requested stop.
int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    if (enet_initialize() != 0) {
        std::fprintf(stderr, "kelvo-lobby: the network library could not start\n");
        return 1;
    }
    ENetAddress address{ENET_HOST_ANY, 0};
    if (!options.bind.empty() && enet_address_set_host_ip(&address, options.bind.c_str()) != 0) {
        std::fprintf(stderr, "kelvo-lobby: --bind takes an IPv4 address, not %s\n", options.bind.c_str());
        return 2;
    }
    int status = 1;
    {
        // The inner block closes the sockets before enet_deinitialize runs below.
        Sockets sockets;
        if (openSockets(options, address, sockets)) {
            std::random_device device;
            lobby::ServerLimits limits;
            limits.relayBytesPerSecond = options.relayRate;
            // The server makes one slot per port in this list, so the sockets must be open first
            // and their order must match the slots.
            lobby::LobbyServer server(randomWord(device), randomWord(device), limits, sockets.relayPorts());
            std::signal(SIGINT, requestStop);
            std::signal(SIGTERM, requestStop);
            sayWhereListening(options);
            if (serve(server, sockets)) status = 0;
        }
    }
    enet_deinitialize();
    return status;
}
