// kelvo-lobby: the meeting point where hosts announce their games and joiners find them and are introduced.
#include <enet/enet.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "lobby/lobby_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

struct Options {
    int port = 27950;
    std::string bind;
};

bool parsePort(const char* text, int& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 1 || value > 65535) return false;
    port = static_cast<int>(value);
    return true;
}

// Nothing on a wrong command line, after saying why.
bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            if (!parsePort(argv[++i], options.port)) {
                std::fprintf(stderr, "kelvo-lobby: --port takes a number from 1 to 65535\n");
                return false;
            }
        } else if (arg == "--bind" && hasValue) {
            options.bind = argv[++i];
        } else {
            std::fprintf(stderr, "usage: kelvo-lobby [--port P] [--bind ADDR]\n");
            return false;
        }
    }
    return true;
}

// The server and its socket, for ENet's intercept, which is given no pointer of ours.
struct Service {
    lobby::LobbyServer server;
    ENetHost* host = nullptr;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::vector<lobby::Outgoing> out;

    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};
Service* service = nullptr;

void flush(Service& s) {
    for (lobby::Outgoing& datagram : s.out) {
        ENetAddress to{datagram.to.ip, datagram.to.port};
        ENetBuffer buffer{const_cast<std::uint8_t*>(datagram.packet.data()), datagram.packet.size()};
        enet_socket_send(s.host->socket, &to, &buffer, 1);
    }
    s.out.clear();
}

// Every datagram is the lobby's: it keeps no ENet connections of its own.
int intercept(ENetHost* host, ENetEvent*) {
    Service& s = *service;
    const lobby::Endpoint from{host->receivedAddress.host, host->receivedAddress.port};
    s.server.receive(from, host->receivedData, host->receivedDataLength, s.seconds(), s.out);
    flush(s);
    return 1;
}

std::uint64_t randomWord(std::random_device& device) {
    return (std::uint64_t{device()} << 32) | device();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    if (enet_initialize() != 0) {
        std::fprintf(stderr, "kelvo-lobby: the network library could not start\n");
        return 1;
    }
    ENetAddress address{ENET_HOST_ANY, static_cast<enet_uint16>(options.port)};
    if (!options.bind.empty() && enet_address_set_host_ip(&address, options.bind.c_str()) != 0) {
        std::fprintf(stderr, "kelvo-lobby: --bind takes an IPv4 address, not %s\n", options.bind.c_str());
        return 2;
    }
    ENetHost* host = enet_host_create(&address, 1, 1, 0, 0);
    if (!host) {
        std::fprintf(stderr, "kelvo-lobby: could not listen on UDP port %d (in use, or not allowed)\n",
                     options.port);
        return 1;
    }
    std::random_device device;
    Service s{lobby::LobbyServer(randomWord(device), randomWord(device)), host, std::chrono::steady_clock::now(), {}};
    service = &s;
    host->intercept = intercept;
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::printf("kelvo-lobby: listening on UDP port %d of %s\n", options.port,
                options.bind.empty() ? "every address" : options.bind.c_str());
    std::fflush(stdout);
    double lastExpiry = 0.0;
    while (!stopRequested) {
        ENetEvent event;
        if (enet_host_service(host, &event, 100) < 0) break;
        const double now = s.seconds();
        if (now - lastExpiry >= 1.0) {
            s.server.expire(now);
            lastExpiry = now;
        }
    }
    enet_host_destroy(host);
    enet_deinitialize();
    return 0;
}
