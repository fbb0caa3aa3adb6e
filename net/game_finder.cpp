/*
 * Looks for games through one non-blocking socket, on the local network and, if aimed there, at a
 * lobby. Call open first, then poll again and again: each poll sends what is due, reads what has
 * arrived and drops games gone quiet. Answers are matched by nonce and merged into the found list,
 * which holds its entries in front, up to count. The lobby client only queues its datagrams; poll
 * sends them.
 */
#include "net/game_finder.h"

#include <algorithm>
#include <random>

#include <arpa/inet.h>

#include "net/lobby_announcer.h"
#include "net/local_addresses.h"
#include "net/protocol.h"

GameFinder::~GameFinder() {
    if (socket != ENET_SOCKET_NULL) enet_socket_destroy(socket);
}

bool GameFinder::open(int wantedPort, std::string& error) {
    port = wantedPort;
    if (!net::startEnet()) {
        error = "could not start the network library";
        return false;
    }
    socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL) {
        error = "could not open a socket to look for games";
        return false;
    }
    // poll reads until nothing is waiting, and a blocking socket would stop it there.
    enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
    enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);
    // A nonce of its own: answers meant for another finder on this machine are not ours.
    nonce = std::random_device{}();
    ownAddresses = net::reachableAddresses();
    return true;
}

bool GameFinder::aimAtLobby(const std::string& hostAndPort, std::string& error) {
    ENetAddress address{};
    if (!net::lobbyAddressOf(hostAndPort, address, error)) return false;
    // A fresh client replaces any earlier one along with its listing; a bad address above leaves
    // the earlier one in place.
    lobbyClient.emplace();
    lobbyClient->aim({address.host, address.port}, net::lobbyVersion(net::protocolVersion));
    // Nothing is sent yet: the request leaves with a later poll.
    lobbyClient->list(net::clockSeconds());
    return true;
}

double GameFinder::roundTripThroughLobby(const lobby::ListedGame& listed) const {
    // The client counts in seconds and the listing in milliseconds: 0.03 here and 40 there give
    // 0.07.
    return (lobbyClient ? lobbyClient->roundTrip : 0.0) + listed.roundTripMs / 1000.0;
}

void GameFinder::poll() {
    if (socket == ENET_SOCKET_NULL) return;
    if (!queried || net::secondsSince(lastQuery) >= querySeconds) sendQuery();
    if (lobbyClient) lobbyClient->service(net::clockSeconds(), outgoing);
    receiveAnswers();
    forgetQuiet();
    // Sent last, since both service and receiveAnswers may add to the queue.
    for (const net::Datagram& datagram : outgoing) {
        const ENetAddress to{datagram.to.ip, datagram.to.port};
        ENetBuffer buffer{const_cast<std::uint8_t*>(datagram.packet.data()), datagram.packet.size()};
        enet_socket_send(socket, &to, &buffer, 1);
    }
    outgoing.clear();
}

void GameFinder::sendQuery() {
    const PacketWriter query = net::writeQuery(nonce);
    ENetBuffer buffer;
    buffer.data = const_cast<std::uint8_t*>(query.data());
    buffer.dataLength = query.size();
    for (const std::uint32_t destination : net::queryDestinations()) {
        ENetAddress address{};
        address.host = destination;
        address.port = static_cast<enet_uint16>(port);
        // A network that cannot be reached (no route for a broadcast) only finds nothing there.
        enet_socket_send(socket, &address, &buffer, 1);
    }
    // Round trips of the answers are measured from this moment.
    lastQuery = net::Clock::now();
    queried = true;
}

void GameFinder::receiveAnswers() {
    // A lobby's page is the longest datagram this socket takes.
    std::array<std::uint8_t, PacketWriter::capacity + 1> bytes{};
    // Bounded, so that a flood of datagrams cannot hold the menus up.
    for (int i = 0; i < 4 * capacity; ++i) {
        ENetBuffer buffer;
        buffer.data = bytes.data();
        buffer.dataLength = bytes.size();
        ENetAddress from{};
        const int length = enet_socket_receive(socket, &from, &buffer, 1);
        // Zero means nothing is waiting and a negative length a failure; both end this round.
        if (length <= 0) return;
        const auto size = static_cast<std::size_t>(length);
        // The lobby client gets the first look and says whether the datagram was its own; the
        // others are tried as answers.
        if (lobbyClient && lobbyClient->take({from.host, from.port}, bytes.data(), size, net::clockSeconds(), outgoing))
            continue;
        const std::optional<net::GameAnswer> answer =
            net::readAnswer(bytes.data(), static_cast<std::size_t>(length));
        if (answer && answer->nonce == nonce) take(from, *answer);
    }
}

void GameFinder::take(const ENetAddress& from, const net::GameAnswer& answer) {
    char ip[64] = "";
    enet_address_get_host_ip(&from, ip, sizeof ip);
    // ENet keeps the host in network byte order, so it is turned round before the top byte is
    // tested for loopback.
    const bool here = (ntohl(from.host) >> 24) == 127 ||
                      std::find(ownAddresses.begin(), ownAddresses.end(), ip) != ownAddresses.end();
    const std::string address = net::addressText(from);
    // The colon is kept, so that port 7777 does not match the end of 17777.
    const std::string portText = address.substr(address.rfind(':'));
    // A game hosted on this machine is listed once, at the address it answered from first.
    auto sameGame = [&](const Found& f) {
        return f.address == address || (here && f.here && f.address.ends_with(portText));
    };
    int at = 0;
    while (at < count && !sameGame(found[at])) ++at;
    if (at == count) {
        // When the list is full a new game is passed over, while those listed go on being
        // refreshed.
        if (count == capacity) return;
        found[count++] = Found{address, answer, net::Clock::now(), here, net::secondsSince(lastQuery)};
        return;
    }
    // The address stays as first found, so an entry does not flip between loopback and the network
    // address.
    found[at].answer = answer;
    found[at].heard = net::Clock::now();
    // Includes the wait until the poll that read the answer.
    found[at].roundTrip = net::secondsSince(lastQuery);
}

void GameFinder::forgetQuiet() {
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        // Moves the kept entries forward in place and in order. A game last heard at 10.0 stays
        // through 13.5, and any answer in between renews it.
        if (net::secondsSince(found[i].heard) <= forgetSeconds) found[kept++] = found[i];
    }
    count = kept;
}
