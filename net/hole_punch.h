#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "net/lobby_protocol.h"

namespace net {

// How the machines of a match met: on the local network or at a typed address, through a lobby and then
// straight to each other, or through the lobby's relay.
enum class MeetingPath { local, direct, relayed };
const char* pathName(MeetingPath path);

// A datagram to send from the socket that talks to the lobby.
struct Datagram {
    lobby::Endpoint to;
    PacketWriter packet;
};

// One side's opening of the way to the other after the lobby's introduction. Both sides send punches to
// the other's addresses (as the lobby saw it, and as it reported itself, for two machines behind one router)
// from the socket the lobby knows, so that each router lets the other's packets in as answers. The first
// punch or answer that arrives fixes the path; punches keep being answered, so that the other side learns
// it too even when an answer is lost.
class HolePunch {
public:
    static constexpr double intervalSeconds = 0.1;
    static constexpr double giveUpSeconds = 5.0;

    void begin(const lobby::Introduction& introduction, bool asHost, double now);
    bool begun() const { return token != 0; }
    std::uint64_t pairToken() const { return token; }
    // Punches due now, until the path is found or the time is up.
    void service(double now, std::vector<Datagram>& out);
    // A punch or an answer bearing this pair's token: answered (a punch) and taken; true when it was ours.
    bool take(const lobby::Endpoint& from, const lobby::Message& message, std::vector<Datagram>& out);
    bool met() const { return found; }
    const lobby::Endpoint& path() const { return way; }
    bool gaveUp(double now) const { return begun() && !found && now - started > giveUpSeconds; }
    double startedAt() const { return started; }
    // The address is this pair's other side: where the way was found, or one of its addresses.
    bool expects(const lobby::Endpoint& address) const;

private:
    std::uint64_t token = 0;
    bool host = false;
    std::array<lobby::Endpoint, 2> candidates{};
    int candidateCount = 0;
    double started = 0.0;
    double lastSent = -1.0;
    bool found = false;
    lobby::Endpoint way;
};

// A datagram that is a punch or its answer, read; nothing otherwise.
std::optional<lobby::Message> readPunch(const std::uint8_t* data, std::size_t size);

}  // namespace net
