/*
 * Wraps ENet for both ends of a match: starting it, making bounded hosts, sending messages and
 * passing raw datagrams through a host's socket. startEnet must have succeeded before a host is
 * made.
 */
#include "net/enet_io.h"

#include <cstdlib>

namespace net {

bool startEnet() {
    // The static runs its initializer once, so a failed start is remembered and not tried again.
    static const bool started = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return started;
}

EnetHost makeHost(const ENetAddress* address, std::size_t peerCount) {
    // The two zeros leave bandwidth unlimited in both directions.
    EnetHost host(enet_host_create(address, peerCount, channelCount, 0, 0));
    if (host) {
        // Every message fits one packet of PacketWriter::capacity; a little room for ENet's own.
        host->maximumPacketSize = 4 * PacketWriter::capacity;
        host->maximumWaitingData = 64 * PacketWriter::capacity;
    }
    return host;
}

void send(ENetPeer* peer, const Message& message) {
    const PacketWriter out = writeMessage(message);
    ENetPacket* packet = enet_packet_create(out.data(), out.size(), ENET_PACKET_FLAG_RELIABLE);
    // ENet owns the packet once it is queued and frees it itself; after a failed send it is still
    // ours to destroy.
    if (packet && enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
}

void sendUnreliable(ENetPeer* peer, const Message& message) {
    const PacketWriter out = writeMessage(message);
    ENetPacket* packet = enet_packet_create(out.data(), out.size(), ENET_PACKET_FLAG_UNSEQUENCED);
    if (packet && enet_peer_send(peer, 1, packet) != 0) enet_packet_destroy(packet);
}

void setDropTimeout(ENetPeer* peer) {
    const auto limit = static_cast<enet_uint32>(dropSeconds * 1000);
    // With the shortest and longest timeout equal, the drop comes at 3000 ms whatever the measured
    // round trip; the 0 keeps ENet's default limit.
    enet_peer_timeout(peer, 0, limit, limit);
}

std::string addressText(const ENetAddress& address) {
    char ip[64] = "?";
    enet_address_get_host_ip(&address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(address.port);
}

void sendDatagrams(ENetSocket socket, std::vector<Datagram>& outgoing) {
    for (const Datagram& datagram : outgoing) {
        const ENetAddress to{datagram.to.ip, datagram.to.port};
        ENetBuffer buffer{const_cast<std::uint8_t*>(datagram.packet.data()), datagram.packet.size()};
        // The result is ignored: a datagram that fails to go is dropped like one lost on the way,
        // and is not queued again.
        enet_socket_send(socket, &to, &buffer, 1);
    }
    outgoing.clear();
}

}  // namespace net
