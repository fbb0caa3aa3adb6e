#pragma once

// Recording and replaying headless matches on the tiny base/.
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "match/state_hash.h"
#include "match/tiny_base.h"
#include "replay/replay_check.h"
#include "replay/replay_file.h"
#include "replay/replay_recorder.h"
#include "support/scoped_variable.h"
#include "tools/sim/headless_match.h"

// Speed factor 1 on every frame unless the test says otherwise.
inline float steadySpeed(int) { return 1.0f; }

// Plays a headless match of at most `frames` frames, the humans on the autopilot, recorded into path.
// Returns the state hash it ends with.
inline std::uint64_t recordMatch(const HeadlessSettings& settings, int frames, const std::string& path,
                                 const std::function<float(int)>& speedAt = steadySpeed) {
    const MatchStart start = headlessStart(settings);
    HeadlessMatch match(start);
    ReplayRecorder recorder;
    EXPECT_TRUE(recorder.open(path, start));
    for (int frame = 0; frame < frames && match.loop->running(); ++frame) {
        FrameInput input = match.autopilotInput();
        input.speedFactor = speedAt(frame);
        recorder.recordFrame(input);
        match.loop->runFrame(input);
    }
    recorder.finish();
    return matchStateHash();
}

struct ReplayOutcome {
    bool matches = false;
    int firstDifferingFrame = -1;
    std::uint64_t hash = 0;
};

// Plays every frame of the replay headless, checking it as kelvo-sim --replay does.
inline ReplayOutcome replayMatch(const ReplayFile& replay) {
    HeadlessMatch match(replay.start);
    ReplayCheck check(replay);
    int played = 0;
    for (const FrameInput& input : replay.frames) {
        if (!match.loop->running()) break;
        check.beforeFrame(played++);
        match.loop->runFrame(input);
    }
    return {check.matchesAtEnd(played), check.firstDifferingFrame, matchStateHash()};
}

inline ReplayFile readOrFail(const std::string& path) {
    std::string error;
    std::optional<ReplayFile> replay = readReplay(path, error);
    EXPECT_TRUE(replay) << error;
    return replay ? std::move(*replay) : ReplayFile{};
}
