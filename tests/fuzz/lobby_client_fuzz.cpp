// One datagram to a joiner's lobby client, listing and then meeting, and to a host's hole punch, as from the
// lobby and as from a stranger: nothing grows past its capacity, and nobody but the lobby gets an answer
// larger than what it sent.
#include <cstdlib>
#include <vector>

#include "net/hole_punch.h"
#include "net/lobby_client.h"

namespace {

using namespace lobby;

constexpr Endpoint lobbyAt{0x0a7100cb, 27950};
constexpr Endpoint stranger{0x0100007f, 4000};

void check(const std::vector<net::Datagram>& out, std::size_t size) {
    for (const net::Datagram& d : out) {
        if (!d.packet.ok()) std::abort();
        // The lobby is asked what the client means to ask; anyone else is only ever answered.
        if (!(d.to == lobbyAt) && d.packet.size() > size) std::abort();
    }
    if (out.size() > 4) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static double now = 0.0;
    now += 0.01;
    static net::LobbyClient listing;
    static net::LobbyClient meeting;
    static net::HolePunch host;
    static bool begun = false;
    if (!begun) {
        listing.aim(lobbyAt, "1");
        listing.list(now);
        meeting.aim(lobbyAt, "1");
        meeting.meet(7, {0x0201a8c0, 5000});
        Introduction introduction{7, stranger, {0x0201a8c0, 5000}};
        introduction.punchToken = 0x1234;
        host.begin(introduction, true, now);
        begun = true;
    }
    for (net::LobbyClient* client : {&listing, &meeting}) {
        for (const Endpoint& from : {lobbyAt, stranger}) {
            std::vector<net::Datagram> out;
            client->take(from, data, size, now, out);
            check(out, size);
            out.clear();
            client->service(now, out);
        }
        if (client->gameCount < 0 || client->gameCount > net::LobbyClient::capacity) std::abort();
    }
    if (const std::optional<Message> punch = net::readPunch(data, size)) {
        std::vector<net::Datagram> out;
        host.take(stranger, *punch, out);
        check(out, size);
    }
    return 0;
}
