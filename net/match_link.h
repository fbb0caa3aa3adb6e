#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "input/controls.h"
#include "match/frame_input.h"
#include "net/input_delay.h"
#include "net/rollback_session.h"

class FrameLoop;
class NetHost;
class NetJoin;
class ReplayRecorder;

// One machine's side of a running network match, host or joiner alike. Its own human's actions act after a
// local input delay of 0 to 2 frames, chosen from the round trip to the host at the start and following it
// as the actions measure it during the match; everyone else's are predicted until they come, and a wrong
// prediction is rolled back. The match waits only when the frames run ahead of the confirmed ones fill the
// rollback window, and a machine running ahead of the others slows a little.
// Confirmed frames are recorded and, at every checkpoint, their hash compared with the host's. A spectator's
// link runs only confirmed frames, trailing the players by a few, and hurries a little when it trails more.
class MatchLink {
public:
    MatchLink(NetHost& host, double roundTripSeconds);
    MatchLink(NetJoin& join);

    // Once the match is set up and begun: its first frame is next.
    void begin(FrameLoop& loop);
    // Before each frame: hears the network, rolls back if a prediction was wrong and waits while the
    // window is full. False when the match stopped for this machine (stopReason says why). A frame run
    // again may end the match: then no frame is to run.
    bool prepare(FrameLoop& loop);
    // The next frame's input; this machine's human's actions read now act after the input delay. Each frame
    // has exactly one of them: a longer delay gives one to two frames, a shorter one lets one go.
    FrameInput frameInput(FrameLoop& loop, Actions own);
    // Once the frame has run: sends, records and checks what is confirmed, slows when running ahead. A
    // frame that ended the match waits until it is confirmed, and runs again if it was not to end it.
    void afterFrame(FrameLoop& loop);
    // At the end of the frames: waits (a bounded time) until every frame run is confirmed and the others
    // hold this machine's actions, so that every machine ends in the same state.
    void settle(FrameLoop& loop);

    bool hosting() const { return host != nullptr; }
    bool watching() const;
    std::string stopReason() const;
    // The host ends the match for everyone, who go back to the lobby; a joiner leaves the match and the
    // lobby (a bot plays on for it).
    void quit();
    // Once settled: the match is over here, and the connection stays for the lobby's next match.
    void endMatch();
    // This machine is still in the lobby after the match: hosting, or joined and not let go.
    bool inLobby() const;
    // After the match: what arrives for the lobby is heard (and the connection kept).
    void serviceLobby();
    long bytesSent() const;
    long bytesReceived() const;
    // Who left, said once.
    bool takeNotice(std::string& text);

    const InputDelay& inputDelay() const { return delay; }
    ReplayRecorder* recorder = nullptr;  // set: every confirmed frame is recorded
    double stallSeconds = 0.0;
    const RollbackSession* session() const { return match.get(); }

private:
    bool exchange();
    // Lately, as the actions measure it; the one measured at the start until they do.
    double roundTripNow() const;
    void takeConfirmed();
    bool confirmed(std::uint32_t frame) const;

    double roundTrip;  // at the start
    InputDelay delay;
    Actions lastOwn;
    NetHost* host = nullptr;
    NetJoin* join = nullptr;
    std::unique_ptr<RollbackSession> match;
};
