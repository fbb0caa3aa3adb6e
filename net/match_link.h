#pragma once

#include <cstdint>
#include <string>

#include "input/controls.h"
#include "match/frame_input.h"
#include "match/frame_loop.h"

class NetHost;
class NetJoin;
class ReplayRecorder;

// One machine's side of a running network match, host or joiner alike: each frame waits for its input,
// runs it, sends this machine's human's actions ahead by the input delay and, at every checkpoint, the
// hash of the match state.
class MatchLink {
public:
    MatchLink(NetHost& host, int inputDelay);
    MatchLink(NetJoin& join, int inputDelay);

    // False when the match stopped for this machine (stopReason says why). ownActions() gives this
    // machine's human's actions once the frame has run.
    template <class OwnActions>
    bool playFrame(FrameLoop& loop, std::uint32_t frame, float speedFactor, OwnActions ownActions) {
        FrameInput input;
        if (!receive(frame, speedFactor, input)) return false;
        record(input);
        loop.runFrame(input);
        afterFrame(frame, ownActions());
        return true;
    }

    bool hosting() const { return host != nullptr; }
    std::string stopReason() const;
    // The host ends the match for everyone; a joiner leaves it (a bot plays on for it).
    void quit();
    // Lets the last packets go and closes the connection.
    void close();
    long bytesSent() const;
    long bytesReceived() const;

    int inputDelay;
    ReplayRecorder* recorder = nullptr;  // set: every frame's input is recorded before it runs

private:
    bool receive(std::uint32_t frame, float speedFactor, FrameInput& input);
    void record(const FrameInput& input);
    void afterFrame(std::uint32_t frame, Actions own);

    NetHost* host = nullptr;
    NetJoin* join = nullptr;
};
