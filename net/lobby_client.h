#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "net/hole_punch.h"
#include "net/lobby_protocol.h"

namespace net {

// A joiner's side of a lobby, without a socket: it lists the games of its version, page after page, and
// meets the one chosen: asks to be introduced, then punches through both routers with the address the
// introduction gives. It answers the lobby's challenge and asks again what went unanswered.
class LobbyClient {
public:
    static constexpr int capacity = 16;
    static constexpr double retrySeconds = 1.0;    // a question unanswered is asked again
    static constexpr double refreshSeconds = 1.0;  // the list, while it is wanted

    LobbyClient();

    void aim(const lobby::Endpoint& lobbyEndpoint, const std::string& version);
    const lobby::Endpoint& lobbyEndpoint() const { return lobbyAt; }
    // Lists the games, again each refresh, until a meeting begins.
    void list(double now);
    // Asks to meet the game, this machine reachable at `local` behind its router.
    void meet(std::uint32_t gameId, const lobby::Endpoint& local);
    // What is due now: a question, a page, punches.
    void service(double now, std::vector<Datagram>& out);
    // A datagram from the lobby or the other side: true when it was taken here.
    bool take(const lobby::Endpoint& from, const std::uint8_t* data, std::size_t size, double now,
              std::vector<Datagram>& out);

    // The games of the last whole listing, and the round trip to the lobby its pages took.
    std::array<lobby::ListedGame, capacity> games{};
    int gameCount = 0;
    int gamesListed = 0;  // all the lobby has, when more than are kept
    bool listed = false;  // a whole listing has come
    double roundTrip = 0.0;

    bool meeting() const { return meetingGame != 0; }
    bool introduced() const { return punch.begun(); }
    const HolePunch& holePunch() const { return punch; }
    // Set when the lobby refused the meeting: why.
    std::string refusal;

private:
    void ask(const lobby::Body& body, double now, std::vector<Datagram>& out);
    void takePage(const lobby::ListPage& page, double now);
    void takeRefusal(lobby::Refusal reason);

    lobby::Endpoint lobbyAt;
    std::string version;
    std::uint32_t nonce = 0;
    std::uint64_t cookie = 0;
    bool wantList = false;
    double lastAsked = -1.0;
    double nextListing = 0.0;
    bool questionOpen = false;  // sent and not answered
    int pageOffset = 0;         // the page asked for
    std::array<lobby::ListedGame, capacity> pending{};
    int pendingCount = 0;

    std::uint32_t meetingGame = 0;
    lobby::Endpoint ownLocal;
    std::uint64_t token = 0;
    HolePunch punch;
};

}  // namespace net
