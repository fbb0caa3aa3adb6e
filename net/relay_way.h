#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/hole_punch.h"
#include "net/lobby_protocol.h"

namespace net {

// One side's way through the lobby's relay, for a pair whose punches found no way: it asks the lobby for a
// slot with this side's token from the introduction, binds at the relay port it is offered from the socket
// that plays, and is ready once the lobby says both sides are bound. From then on the match's packets go to
// the relay port as to the other side itself, unchanged.
class RelayWay {
public:
    static constexpr double afterSeconds = 3.0;  // without a direct answer this long, the relay is asked
    static constexpr double retrySeconds = 0.25;  // a question unanswered, or a bind before the other's
    static constexpr double giveUpSeconds = 10.0;

    void begin(const lobby::Endpoint& lobbyAt, std::uint64_t token, const lobby::Endpoint& peerSeen, double now);
    bool begun() const { return stage != Stage::idle; }
    // The question or bind due now.
    void service(double now, std::vector<Datagram>& out);
    // A message from the lobby's port or the relay port: true when it was this way's.
    bool take(const lobby::Endpoint& from, const lobby::Message& message, double now, std::vector<Datagram>& out);
    bool ready() const { return stage == Stage::ready; }
    // The address the other side is reached at, once offered.
    const lobby::Endpoint& relayAddress() const { return relayAt; }
    bool throughRelay(const lobby::Endpoint& address) const { return offered() && address == relayAt; }
    bool gaveUp(double now) const;
    // Why the lobby refused, when it did.
    const std::string& refusal() const { return refused; }
    // Tells the lobby the slot is no longer needed.
    void end(std::vector<Datagram>& out);

private:
    enum class Stage { idle, asking, binding, ready, refused, ended };

    bool offered() const { return stage == Stage::binding || stage == Stage::ready; }
    void send(const lobby::Endpoint& to, std::uint64_t cookie, lobby::Body body, double now,
              std::vector<Datagram>& out);
    void ask(double now, std::vector<Datagram>& out);

    Stage stage = Stage::idle;
    lobby::Endpoint lobbyAt;
    lobby::Endpoint peer;
    lobby::Endpoint relayAt;
    std::uint64_t token = 0;
    std::uint32_t nonce = 0;
    std::uint64_t lobbyCookie = 0;
    std::uint64_t relayCookie = 0;
    double started = 0.0;
    double lastSent = -1.0;
    std::string refused;
};

}  // namespace net
