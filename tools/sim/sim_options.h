#pragma once

#include <optional>
#include <string>

#include "shell/game_identity.h"
#include "tools/sim/headless_match.h"
#include "video/video_export.h"

struct SimOptions {
    HeadlessSettings match;
    int frames = 1000;
    bool untilOver = false;
    unsigned seed = 1;
    std::string shotsFolder;  // empty: no pictures
    int shotEvery = 100;

    // A network match between processes: host on a port, or join an address.
    int hostPort = 0;         // 0: not hosting
    std::string joinAddress;  // empty: not joining
    std::string joinLobby;    // HOST:PORT of a lobby to meet a listed game at; empty: not
    std::string listedName;   // that game's host's name; empty: the first with a free place
    bool spectate = false;    // the address is joined to watch, without a human
    int spectators = 0;       // the host waits for so many to watch before it starts
    std::string bind;         // the host's address to listen on; empty: every address
    std::string lobby;        // HOST:PORT where the hosted game is announced too; empty: none
    int skin = 7;             // this process's human
    std::string name;         // its player's name; empty: the skin's
    // Matches in a row in one lobby: the host plays this many (1 when 0); a joiner leaves after this many
    // (0: it stays until the host ends the game).
    int matches = 0;
    bool find = false;        // list the games hosted on the local network instead of playing
    int findPort = defaultNetworkPort;
    // Test-only: the protocol version to claim, and a frame after which this machine's state is nudged.
    int testProtocol = -1;
    int testNudgeFrame = -1;
    bool paced = false;  // frames wait for their slot, as the game's do
    bool network() const { return hostPort > 0 || joining(); }
    bool joining() const { return !joinAddress.empty() || !joinLobby.empty(); }
    bool showHelp = false;
    std::string recordFile;  // set: the match is recorded there
    std::string replayFile;  // set: the match is this replay's, checked against it
    VideoRequest video;      // a path set: the replay is rendered to that WebM file instead
};

// The options of a command line, or nothing when it is not a valid one (the reason goes into error).
std::optional<SimOptions> parseSimOptions(int argc, char** argv, std::string& error);

extern const char* const simUsage;
