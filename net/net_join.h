#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "match/frame_input.h"
#include "net/content_hash.h"
#include "net/enet_io.h"
#include "net/protocol.h"
#include "shell/join_address.h"

struct JoinConfig {
    std::string address;  // HOST or HOST:PORT
    int skin = 0;
    std::string name = "player";
    GameContent content;
    net::ReadLimits limits;
    std::uint32_t protocol = net::protocolVersion;  // tests: another version, to be refused
    // A host that is not there yet is asked again until this long has passed.
    double waitSeconds = 0.0;
};

// A machine that joins a hosted network match: it hears the lobby and the settings, sends its human's
// actions ahead, runs the frames the host relays and sends its hash at every checkpoint.
class NetJoin {
public:
    enum class State { connecting, lobby, started, ended };

    // Starts connecting; false with the reason when the address is not one.
    bool connect(const JoinConfig& config, std::string& error);
    // Handles what arrived; the state says where the join stands. Ended: the reason is in stopReason.
    State serviceLobby(int waitMilliseconds);
    State state() const { return current; }
    // Connecting, and the host did not answer the first try: it may not be there yet.
    bool waitingForHost() const { return current == State::connecting && tries > 1; }
    const net::Lobby& lobby() const { return lobbyList; }
    const net::Start& settings() const { return startSettings; }

    void sendInput(std::uint32_t frame, Actions actions);
    void sendHash(std::uint32_t frame, std::uint64_t hash);
    // Waits for the host's frame. False when the match has stopped for this machine: the host left or went
    // silent, refused it, stopped the match or found this machine out of step (the reason is in stopReason).
    bool waitFrame(std::uint32_t frame, FrameInput& input);
    // Says goodbye to the host, for at most a bounded time.
    void leave();

    std::string stopReason;
    long bytesSent() const;
    long bytesReceived() const;

private:
    static constexpr std::uint32_t span = 32;

    void service(int waitMilliseconds);
    void keepTotals();
    void handle(ENetEvent& event);
    void handleMessage(const net::Message& message);
    void end(const std::string& reason);
    bool tryConnecting();
    net::Hello hello() const;
    void tryAgainOrEnd();
    bool holds(std::uint32_t frame) const;

    JoinConfig config;
    net::EnetHost host;
    long sentTotal = 0;  // kept when the connection closes
    long receivedTotal = 0;
    ENetPeer* server = nullptr;
    ENetAddress hostAddress{};
    int tries = 0;
    net::Clock::time_point firstTry{};
    net::Clock::time_point tryAgainAt{};
    bool turnedAway = false;  // the host was busy with this address: it is asked again at tryAgainAt
    State current = State::connecting;
    net::Clock::time_point lastHeard{};
    net::Lobby lobbyList;
    net::Start startSettings;
    std::array<net::Frame, span> frames{};
    std::array<bool, span> frameHere{};
    std::uint32_t nextFrame = 0;
    bool hostGone = false;
};
