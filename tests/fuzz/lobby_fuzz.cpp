// One datagram on the lobby's port: read, it must write back as itself, and the server must take it with
// answers no larger than it, unless the sender holds its address's cookie.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "lobby/lobby_server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<lobby::Message> message = lobby::read(data, size);
    if (message) {
        const PacketWriter written = lobby::write(*message);
        if (!written.ok() || written.size() != size || !std::equal(data, data + size, written.data())) std::abort();
    }
    static lobby::LobbyServer server(1, 2);
    static double now = 0.0;
    now += 0.01;
    const lobby::Endpoint from{0x0100007f, 4000};
    std::vector<lobby::Outgoing> out;
    const bool confirmedBefore = message && message->header.cookie == server.cookieFor(from, now);
    server.receive(from, data, size, now, out);
    for (const lobby::Outgoing& o : out) {
        if (!o.packet.ok()) std::abort();
        if (!confirmedBefore && o.packet.size() > size) std::abort();
    }
    if (static_cast<int>(out.size()) > 2) std::abort();
    server.expire(now);
    return 0;
}
