#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "match/frame_input.h"
#include "net/content_hash.h"
#include "net/discovery.h"
#include "net/enet_io.h"
#include "net/lockstep_buffer.h"
#include "net/protocol.h"
#include "shell/game_identity.h"

struct HostConfig {
    std::string bind;  // empty: every address
    int port = defaultNetworkPort;  // 0: any free port
    int humanLimit = maxHumans;
    int ownSkin = 0;
    std::string name = "player";  // the hosting player's, in the lobby and told to those looking for games
    std::string levelName;  // the level chosen, likewise
    GameContent content;
    net::ReadLimits limits;
    std::uint32_t protocol = net::protocolVersion;  // tests: another version, to be refused
};

// The machine that hosts a network match: it admits joiners to the lobby, fixes the roster, relays every
// frame's actions and compares the machines' hashes.
class NetHost {
public:
    // False with the reason when the port cannot be opened.
    bool open(const HostConfig& config, std::string& error);
    std::string listenAddress() const;
    // The addresses others can type to join: each of this machine's reachable ones with the port, or the
    // one it listens on.
    std::vector<std::string> joinAddresses() const;
    int port() const { return config.port; }

    // Lobby: admits or refuses the machines that say hello, forgets those that leave, tells everyone.
    void serviceLobby(int waitMilliseconds);
    int humans() const { return 1 + joinerCount; }
    net::Lobby lobby() const;

    // The worst round trip to any joiner, measured by a few pings, as frames of input delay.
    int measureInputDelay(double frameSeconds);
    // Sends the settings with the lobby's roster and the delay; from now on the roster is fixed.
    void start(net::Start& settings);

    void setOwnActions(std::uint32_t frame, Actions actions);
    // Waits for every playing joiner's actions for the frame, dropping any that owes them 3 seconds after
    // the wait began, whatever else it sends, then sends the frame to everyone. False when the match must
    // stop; the reason is in stopReason.
    bool collect(std::uint32_t frame, float speedFactor, FrameInput& input);
    // This machine's hash after a checkpoint frame, the reference for every joiner's: one that differs has
    // gone out of step, is told so and leaves, and a bot plays on for it. A joiner whose hashes stop for
    // two checkpoints is dropped too.
    void recordHash(std::uint32_t frame, std::uint64_t hash);
    // Ends the match for everyone with a message (the host ends it).
    void stopMatch(const std::string& reason);
    // Lets the last frames reach everyone and says goodbye, for at most a bounded time.
    void close();

    // What a machine looking for games on the network is told about this one.
    net::GameAnswer answer(std::uint32_t nonce) const;

    // What happened that people should hear about: refusals, drops. Taken one at a time.
    bool takeNotice(std::string& text);

    std::string stopReason;
    long bytesSent() const;
    long bytesReceived() const;

private:
    struct Joiner {
        ENetPeer* peer = nullptr;
        int skin = 0;
        std::string name;
        int slot = 0;               // human slot once the match starts
        bool playing = false;       // admitted and still in the match
        std::uint32_t lastHashed = 0;  // the last checkpoint it sent a hash for
        bool hashAhead = false;        // its hash for the checkpoint this machine has not reached yet
        std::uint64_t aheadHash = 0;
    };

    void service(int waitMilliseconds);
    void dropSilentNewcomers();
    void keepTotals();
    void handle(ENetEvent& event);
    void handleMessage(int joiner, const net::Message& message);
    void admit(ENetPeer* peer, const net::Hello& hello);
    void refuse(ENetPeer* peer, const std::string& reason, const std::string& notice);
    void drop(int joiner, const std::string& why);
    bool roomForNewcomer(const ENetPeer* peer) const;
    void removeJoiner(int joiner);
    void sendLobby();
    void notice(const std::string& text);
    int joinerOf(const ENetPeer* peer) const;
    bool waitingFor(std::uint32_t frame) const;
    void checkHash(int joiner, const net::Hash& hash);
    void compareHash(int joiner, std::uint32_t frame, std::uint64_t ours, std::uint64_t theirs);

    HostConfig config;
    net::EnetHost host;
    long sentTotal = 0;  // kept when the connection closes
    long receivedTotal = 0;
    std::array<Joiner, maxHumans - 1> joiners{};
    int joinerCount = 0;
    bool started = false;
    int inputDelay = net::shortestInputDelay;
    std::uint8_t botSteered = 0;
    LockstepBuffer buffer;
    HashLog hashes;
    std::uint32_t lastCheckpoint = 0;
    std::array<std::uint32_t, maxHumans> pingStamp{};
    // When each ENet peer slot connected: one that says no hello in time is let go.
    std::array<net::Clock::time_point, maxHumans + 4> connectedAt{};
    std::array<std::string, 8> notices{};
    int noticeCount = 0;
};
