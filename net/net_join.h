#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "match/frame_input.h"
#include "net/content_hash.h"
#include "net/enet_io.h"
#include "net/hole_punch.h"
#include "net/lobby_client.h"
#include "net/protocol.h"
#include "net/rollback_session.h"
#include "net/round_trip.h"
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
    // Meeting the host through a lobby instead of at the address: HOST:PORT of the lobby, and the listed
    // game, by its id when chosen from the list, else by its host's name, else the first with a free place.
    std::string lobby;
    std::uint32_t listedId = 0;
    std::string listedName;
    bool watch = false;  // a spectator: it plays no fighter and runs only the confirmed frames
};

// A machine that joins a hosted network match: it hears the lobby and the settings, sends its human's
// actions ahead, runs the frames the host relays and sends its hash at every checkpoint. A spectator
// does the same without a human, and once told where the match ended plays on to there from what it has,
// the host back in its lobby or gone.
class NetJoin {
public:
    // Over: the match ended or the host stopped it, and this machine is still in the host's lobby; its
    // final table shows until backToLobby().
    enum class State { connecting, lobby, started, over, ended };

    // Starts connecting; false with the reason when the address is not one.
    bool connect(const JoinConfig& config, std::string& error);
    // Handles what arrived; the state says where the join stands. Ended: the reason is in stopReason.
    State serviceLobby(int waitMilliseconds);
    State state() const { return current; }
    // Connecting, and the host did not answer the first try: it may not be there yet.
    bool waitingForHost() const { return current == State::connecting && tries > 1; }
    // Still at the lobby: looking for the game, introduced, opening the way.
    bool meetingAtLobby() const { return atLobby; }
    net::MeetingPath path() const { return meetingPath; }
    // A datagram in the lobby's words, from the lobby or the host: true when taken.
    bool takeFromLobby(const ENetAddress& from, const std::uint8_t* data, std::size_t size);
    const net::Lobby& lobby() const { return lobbyList; }
    const net::Start& settings() const { return startSettings; }
    bool watching() const { return config.watch; }

    // The host's round trip as the connection measures it, in seconds.
    double roundTrip() const;
    // The host's round trip as the match's actions measure it lately, in seconds; below 0 before they do.
    double matchRoundTrip() const { return trip.seconds(); }
    // The started match's frames are this session's from now on.
    void play(RollbackSession& session);
    // Takes in what arrived (the others' actions, who left, the host's word) and sends this machine's
    // actions the host has not acknowledged. The state is ended when the match stopped for this machine:
    // the host left, dropped it, found it out of step, ended the match or owed actions for 3 seconds.
    State exchange();
    double framesAhead() const;
    // This machine's hash at a confirmed checkpoint.
    void sendHash(std::uint32_t frame, std::uint64_t hash);
    // The host holds all this machine's actions below the frame (all of them once it is back in its lobby;
    // a spectator has none).
    bool hostHolds(std::uint32_t frame) const { return watching() || hostHoldsOwn >= frame || hostInLobby; }
    // The match has run its frames: once every action is here the host may go without ending it early.
    void matchEnding() { ending = true; }
    // What happened that people should hear about: who left. Taken one at a time.
    bool takeNotice(std::string& text);
    // The match is over on this machine: it stays in the host's lobby (over), unless the connection ended.
    void endMatch();
    // Back from the final table: the host hears that this machine is ready for the next match.
    void backToLobby();
    // Has played a match on this connection.
    bool playedMatch() const { return matchesPlayed > 0; }
    // Says goodbye to the host, for at most a bounded time; the state is ended, with no reason.
    void leave();

    std::string stopReason;
    long bytesSent() const;
    long bytesReceived() const;

private:

    void service(int waitMilliseconds);
    void keepTotals();
    void handle(ENetEvent& event);
    void handleMessage(const net::Message& message);
    void end(const std::string& reason);
    void takeInputs(const net::Inputs& inputs);
    void sendInputs(bool reliably = false);
    bool tryConnecting();
    bool connectThroughLobby(std::string& error);
    void serviceMeeting();
    void chooseListedGame();
    void sendDatagrams();
    void hostLeft();
    net::Hello hello() const;
    void tryAgainOrEnd();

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
    // The host's lobby as it is after the match, while this machine still settles the match.
    net::Lobby nextLobby;
    bool hostInLobby = false;
    int matchesPlayed = 0;
    net::Start startSettings;
    bool hostGone = false;
    bool ending = false;
    bool finished = false;  // a spectator told the end frame: every action of the match is here
    std::uint32_t finishFrame = 0;
    RollbackSession* session = nullptr;
    net::Clock::time_point lastInput{};
    net::Clock::time_point lastSent{};
    std::uint32_t lastSentFrame = 0;
    std::uint32_t lastSentConfirmed = 0;
    RoundTrip trip;
    std::uint32_t hostHoldsOwn = 0;
    std::uint32_t hostFrame = 0;
    int hostAhead = 0;
    std::array<std::string, 8> notices{};
    int noticeCount = 0;

    bool atLobby = false;
    ENetAddress lobbyAddress{};
    net::LobbyClient meeting;
    lobby::Endpoint ownLocal;
    std::vector<net::Datagram> outgoing;
    net::MeetingPath meetingPath = net::MeetingPath::local;
};
