#pragma once

#include <cstdint>
#include <string>

#include "input/controls.h"
#include "match/frame_input.h"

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

    // Before a frame: waits for its input and records it. False when the match stopped for this machine
    // (stopReason says why).
    bool frameInput(std::uint32_t frame, float speedFactor, FrameInput& input);
    // Once the frame has run: this machine's human's actions go ahead by the input delay.
    void afterFrame(std::uint32_t frame, Actions own);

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

    NetHost* host = nullptr;
    NetJoin* join = nullptr;
};
