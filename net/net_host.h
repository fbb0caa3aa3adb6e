#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/frame_input.h"
#include "net/content_hash.h"
#include "net/discovery.h"
#include "net/enet_io.h"
#include "net/lobby_announcer.h"
#include "net/hash_log.h"
#include "net/hole_punch.h"
#include "net/rollback_session.h"
#include "net/protocol.h"
#include "net/round_trip.h"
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
    std::string lobby;  // HOST:PORT of a lobby to announce the game at as well; empty: none
};

// The machine that hosts a network match: it admits joiners to the lobby, fixes the roster, relays every
// frame's actions and compares the machines' hashes. Up to 8 spectators, counted apart from the humans,
// hear the confirmed actions as well; nothing of the match ever waits for them.
class NetHost {
public:
    // False with the reason when the port cannot be opened.
    bool open(const HostConfig& config, std::string& error);
    std::string listenAddress() const;
    // The addresses others can type to join: each of this machine's reachable ones with the port, or the
    // one it listens on.
    std::vector<std::string> joinAddresses() const;
    int port() const { return config.port; }
    // The level the next match is on, as told to those looking for games.
    void nameLevel(const std::string& name) { config.levelName = name; }

    // Lobby: admits or refuses the machines that say hello, forgets those that leave, tells everyone.
    void serviceLobby(int waitMilliseconds);
    int humans() const { return 1 + joinerCount; }
    int spectators() const { return spectatorCount; }
    // Spectators in the lobby, not at the final table of the last match: the next match's.
    int spectatorsBack() const;
    net::Lobby lobby() const;

    // A few pings, so that the connections know their round trips before the match; the worst of them, in
    // seconds.
    double measureRoundTrip();
    // Sends the settings with the lobby's roster; from now on the roster is fixed.
    void start(net::Start& settings);

    // The started match's frames are this session's from now on.
    void play(RollbackSession& session);
    // Takes in what arrived (the joiners' actions, hashes, goodbyes), drops a joiner whose actions the
    // match has waited 3 seconds for, then sends each joiner and spectator the actions it has not
    // acknowledged; a spectator that falls too far behind is dropped.
    void exchange();
    // The worst round trip to a joiner still playing, as the match's actions measure it lately, in seconds;
    // below 0 before they measure any.
    double matchRoundTrip() const;
    // How many frames this machine runs ahead of the furthest joiner behind, halved: what it should give up.
    double framesAhead() const;
    // This machine's hash at a confirmed checkpoint, the reference every joiner's is compared with.
    void confirmHash(std::uint32_t frame, std::uint64_t hash);
    // Every joiner still playing holds all actions below the frame.
    bool everyoneHolds(std::uint32_t frame) const;
    // The match has run its frames: a joiner that goes now has not left it.
    void matchEnding() { ending = true; }
    // Ends the match for everyone with a message (the host ends it) and goes back to the lobby.
    void stopMatch(const std::string& reason);
    // The match is over here: back to the lobby with the joiners and spectators still connected, who come
    // back from their final tables in their own time (every spectator told where the match ended, and
    // sent what it lacks of it first). A joiner that left or was dropped is gone from it.
    void endMatch();
    // The first joiner still at the final table of the last match, or nothing when everyone is back.
    std::optional<std::string> awayJoiner() const;
    // Whether the lobby's slot (as lobby() lists them) is a joiner still at the final table.
    bool atFinalTable(int slot) const { return slot >= 1 && slot <= joinerCount && !joiners[slot - 1].back; }
    // Lets the last frames reach everyone and says goodbye, for at most a bounded time.
    void close();
    // A datagram from the lobby the game is announced at, or a punch of a joiner it introduced: true when
    // taken.
    bool takeFromLobby(const ENetAddress& from, const std::uint8_t* data, std::size_t size);
    // How the joiners met this machine: the least direct way any of them came.
    net::MeetingPath path() const;

    // What a machine looking for games on the network is told about this one.
    net::GameAnswer answer(std::uint32_t nonce) const;

    // What happened that people should hear about: refusals, drops. Taken one at a time.
    bool takeNotice(std::string& text);

    std::string stopReason;
    long bytesSent() const;
    long bytesReceived() const;

private:
    net::LobbyAnnouncer announcer;
    // A machine that plays, or one that watches (slot watchingSlot, never playing).
    struct Joiner {
        ENetPeer* peer = nullptr;
        int skin = 0;
        std::string name;
        int slot = 0;               // human slot once the match starts
        bool playing = false;       // admitted and still in the match
        bool played = false;        // has played a match here: what it still sends of it is let pass
        bool back = true;           // in the lobby, not at the final table of the last match
        net::Clock::time_point lastHeard{};
        // The match: when its actions last came or were not owed, what it holds of each human's, where
        // it is and how far it reckons it runs ahead of this machine.
        net::Clock::time_point lastInput{};
        std::array<std::uint32_t, maxHumans> holds{};
        std::uint32_t frame = 0;
        int ahead = 0;
        RoundTrip trip{};
        std::uint32_t lastHashed = 0;  // the last checkpoint it sent a hash for
        // Its hashes at checkpoints this machine had not confirmed yet.
        std::array<net::Hash, 4> early{};
        net::MeetingPath path = net::MeetingPath::local;
    };

    void service(int waitMilliseconds);
    void dropSilentNewcomers();
    void keepTotals();
    void handle(ENetEvent& event);
    void handleMessage(int joiner, const net::Message& message);
    void handleSpectatorMessage(int spectator, const net::Message& message);
    void admit(ENetPeer* peer, const net::Hello& hello);
    void seatSpectator(ENetPeer* peer, const net::Hello& hello);
    void refuse(ENetPeer* peer, const std::string& reason, const std::string& notice);
    void drop(int joiner, const std::string& why);
    bool roomForNewcomer(const ENetPeer* peer) const;
    void removeJoiner(int joiner);
    void forgetMatch(Joiner& joiner);
    // A spectator goes: told why when it is dropped (why not empty), and nobody else is disturbed.
    void dropSpectator(int spectator, const std::string& why);
    bool fallenBehind(const Joiner& spectator) const;
    void sendFinish();
    bool admitted(const ENetPeer* peer) const { return joinerOf(peer) >= 0 || spectatorOf(peer) >= 0; }
    int spectatorOf(const ENetPeer* peer) const;
    void sendLobby();
    void notice(const std::string& text);
    void announceAtLobby();
    void punchToIntroduced();
    void sendDatagrams();
    net::MeetingPath pathOf(const ENetAddress& address) const;
    int joinerOf(const ENetPeer* peer) const;
    void takeInputs(int joiner, const net::Inputs& inputs);
    void sendInputs(int joiner);
    // The actions a machine lacks, from what it holds of each human's (its own left out) up to what this one
    // holds.
    net::Inputs inputsFor(const Joiner& joiner) const;
    int aheadOf(const Joiner& joiner) const;
    bool owesInput(const Joiner& joiner) const;
    enum class HashVerdict { notChecked, early, same, differs };
    // A hash for a checkpoint after the machine's last one: compared at once when this machine has it,
    // else kept until it confirms that checkpoint.
    HashVerdict judgeHash(Joiner& joiner, const net::Hash& theirs);
    void checkHash(int joiner, const net::Hash& hash);
    void checkSpectatorHash(int spectator, const net::Hash& hash);
    void outOfStep(int joiner, std::uint32_t frame);
    // A spectator's hash kept for the checkpoint just confirmed; false when it went out of step and left.
    bool spectatorInStep(int spectator, std::uint32_t frame, std::uint64_t ours);
    void spectatorOutOfStep(int spectator, std::uint32_t frame);

    HostConfig config;
    net::EnetHost host;
    long sentTotal = 0;  // kept when the connection closes
    long receivedTotal = 0;
    std::array<Joiner, maxHumans - 1> joiners{};
    int joinerCount = 0;
    std::array<Joiner, net::maxSpectators> watchers{};
    int spectatorCount = 0;
    bool started = false;
    bool stoppedEarly = false;  // the host ended the match: spectators hear no end frame
    RollbackSession* session = nullptr;
    bool ending = false;
    net::Clock::time_point lastSent{};
    std::uint32_t lastSentFrame = 0;
    HashLog hashes;
    std::array<std::uint32_t, maxHumans> pingStamp{};
    // When each ENet peer slot connected: one that says no hello in time is let go.
    std::array<net::Clock::time_point, maxHumans + net::maxSpectators + 4> connectedAt{};
        std::array<net::MeetingPath, maxHumans + net::maxSpectators + 4> connectedBy{};
    // The joiners the lobby introduced lately, each punched to until it answers; the oldest gives way.
    std::array<net::HolePunch, 8> punches{};
    int nextPunch = 0;
    lobby::Endpoint announcedLocal;  // the address a joiner behind the same router reaches
    std::vector<net::Datagram> outgoing;
    std::array<std::string, 8> notices{};
    int noticeCount = 0;
};
