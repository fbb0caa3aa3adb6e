// One datagram on the lobby's port and on a relay port whose pair is bound: read, it must write back as
// itself; the server must take it with answers no larger than it unless the sender holds its address's
// cookie, and send it on only from one bound side of the pair to the other.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "lobby/lobby_server.h"

namespace {

using namespace lobby;

constexpr Endpoint host{0x0200000a, 5000};
constexpr Endpoint joiner{0x0300000a, 6000};
constexpr Endpoint hostAtRelay{0x0200000a, 5100};
constexpr Endpoint joinerAtRelay{0x0300000a, 6100};

std::vector<Outgoing> ask(LobbyServer& server, const Endpoint& from, Body body, double now, int slot = -1) {
    Message m;
    m.header.cookie = server.cookieFor(from, now);
    m.body = std::move(body);
    const PacketWriter bytes = write(m);
    std::vector<Outgoing> out;
    if (slot < 0)
        server.receive(from, bytes.data(), bytes.size(), now, out);
    else
        server.receiveOnRelay(slot, from, bytes.data(), bytes.size(), now, out);
    return out;
}

// A game, an introduction and both sides bound on the first relay slot, as a relayed match has them.
void bindAPair(LobbyServer& server, double now) {
    Registration game;
    game.name = "fuzz";
    game.level = "plateau";
    game.freePlaces = 3;
    game.version = "1";
    const std::vector<Outgoing> registered = ask(server, host, game, now);
    if (registered.empty()) return;
    const std::optional<Message> r = read(registered[0].packet.data(), registered[0].packet.size());
    if (!r || !std::holds_alternative<Registered>(r->body)) return;
    const std::vector<Outgoing> introduced = ask(server, joiner, Introduce{std::get<Registered>(r->body).gameId, {}}, now);
    if (introduced.size() != 2) return;
    const std::uint64_t joinerToken = std::get<Introduction>(read(introduced[0].packet.data(), introduced[0].packet.size())->body).relayToken;
    const std::uint64_t hostToken = std::get<Introduction>(read(introduced[1].packet.data(), introduced[1].packet.size())->body).relayToken;
    ask(server, joiner, RelayRequest{joinerToken, host}, now);
    ask(server, joinerAtRelay, RelayBind{joinerToken}, now, 0);
    ask(server, hostAtRelay, RelayBind{hostToken}, now, 0);
}

bool boundSide(const LobbyServer& server, const Endpoint& at) {
    const RelayTable& relays = server.relays();
    return relays.bothBound(0) &&
           (relays.boundAt(0, RelayTable::Side::host) == at || relays.boundAt(0, RelayTable::Side::joiner) == at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Message> message = read(data, size);
    if (message) {
        const PacketWriter written = write(*message);
        if (!written.ok() || written.size() != size || !std::equal(data, data + size, written.data())) std::abort();
    }
    static LobbyServer server(1, 2, ServerLimits{}, {41000, 41001});
    static double now = 0.0;
    now += 0.01;
    if (!server.relays().bothBound(0)) bindAPair(server, now);
    const Endpoint from{0x0100007f, 4000};
    std::vector<Outgoing> out;
    const bool confirmedBefore = message && message->header.cookie == server.cookieFor(from, now);
    server.receive(from, data, size, now, out);
    for (const Outgoing& o : out) {
        if (!o.packet.ok()) std::abort();
        if (!confirmedBefore && o.packet.size() > size) std::abort();
    }
    if (static_cast<int>(out.size()) > 2) std::abort();

    // The same on the relay port, from a stranger and from a bound side.
    for (const Endpoint& sender : {from, hostAtRelay}) {
        out.clear();
        const bool wasBound = boundSide(server, sender);
        const std::optional<Endpoint> to = server.receiveOnRelay(0, sender, data, size, now, out);
        if (to && (!wasBound || !boundSide(server, *to) || *to == sender)) std::abort();
        for (const Outgoing& o : out) {
            if (!o.packet.ok() || o.via != 0) std::abort();
            const bool toSender = o.to == sender;
            if (toSender && !confirmedBefore && sender == from && o.packet.size() > size) std::abort();
            if (!toSender && !boundSide(server, o.to)) std::abort();
        }
        if (out.size() > 2) std::abort();
    }
    server.expire(now);
    return 0;
}
