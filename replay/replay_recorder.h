#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "match/frame_input.h"
#include "replay/replay_format.h"

struct MatchStart;

// Writes the match in progress to a replay file as it is played: the header at the start, each frame's
// input before the frame runs, the end after the last. Writes go through a small buffer that is flushed
// every second; the file is written under a temporary name beside it and renamed when closed. A failed
// write stops the recording with one message on standard error and never stops the match.
class ReplayRecorder {
public:
    ReplayRecorder() = default;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;
    // A recording cut off (the game closed mid-match) keeps what it has, without an end.
    ~ReplayRecorder();

    // Starts recording the match that was just set up; false (with the message given) when it cannot.
    bool open(const std::string& path, const MatchStart& start);
    // Before each frame: its input, and every 64 frames the state hash the frame starts from.
    // A frame recorded after it ran (a network match records its confirmed frames) gives that hash instead,
    // as it was when the frame started; only every 64th frame needs it.
    void recordFrame(const FrameInput& input, const std::uint64_t* startHash = nullptr);
    // After the last frame, while the scoreboard still exists: the end, then the file is closed.
    void finish();
    bool recording() const { return file != nullptr; }
    bool writeFailed() const { return failed; }
    const std::string& path() const { return finalPath; }

private:
    void closeBlock();
    void write(const std::uint8_t* bytes, std::size_t count);
    void flush();
    void fail(const char* what);
    void close();

    std::FILE* file = nullptr;
    bool failed = false;
    std::string finalPath;
    std::string partPath;
    int humanCount = 0;
    int frames = 0;
    std::array<std::uint8_t, replayFormat::blockCapacity> block{};
    std::size_t blockUsed = 0;
    std::array<std::uint8_t, 16 * 1024> buffer{};
    std::size_t bufferUsed = 0;
    double lastFlush = 0.0;
};
