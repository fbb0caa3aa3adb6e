#pragma once

#include <enet/enet.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "net/hole_punch.h"
#include "net/protocol.h"

// The few ENet pieces both ends share. Lobby, start, hash and goodbye messages are reliable and ordered on
// channel 0; actions go unreliable and unsequenced on channel 1, each packet repeating what the other side
// has not acknowledged, so that a lost one costs nothing once the next arrives.
namespace net {

constexpr double dropSeconds = 3.0;  // a machine whose actions are owed this long has left
constexpr double resendSeconds = 0.004;  // while the match waits, actions go again this often
constexpr int channelCount = 2;
// The goodbye's data when the host turns a connection away before its hello because its address has
// connections enough waiting: machines behind one address that connect at once try again shortly.
constexpr enet_uint32 busyGoodbye = 1;

// ENet started once for the process; false when it cannot start.
bool startEnet();

struct EnetHostDeleter {
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};
using EnetHost = std::unique_ptr<ENetHost, EnetHostDeleter>;

void send(ENetPeer* peer, const Message& message);
void sendUnreliable(ENetPeer* peer, const Message& message);
// An ENet host for one end of a network match, its buffers bounded to what our packets need: a peer cannot
// make it hold large packets. Nothing when ENet cannot make it.
EnetHost makeHost(const ENetAddress* address, std::size_t peerCount);
// ENet gives up on a peer that acknowledges nothing for this long.
void setDropTimeout(ENetPeer* peer);
std::string addressText(const ENetAddress& address);
// Sends the queued lobby, punch and relay datagrams from an ENet host's own socket and empties the queue.
void sendDatagrams(ENetSocket socket, std::vector<Datagram>& outgoing);

using Clock = std::chrono::steady_clock;
// The clock as seconds, for the lobby's classes, which take the time as a number.
inline double clockSeconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }
inline double secondsSince(Clock::time_point then) {
    return std::chrono::duration<double>(Clock::now() - then).count();
}

}  // namespace net
