#pragma once

#include "replay/replay_file.h"

// Compares a replay being played with what was recorded: the periodic state hashes as the frames run,
// and at the end the final table and state hash.
class ReplayCheck {
public:
    explicit ReplayCheck(const ReplayFile& replay) : replay(replay) {}

    // Before frame `frame` runs.
    void beforeFrame(int frame);
    // After the last frame played, while the scoreboard exists: did the whole recorded match come out again?
    bool matchesAtEnd(int framesPlayed) const;

    int firstDifferingFrame = -1;  // the first frame whose periodic hash differs; -1 while none has

private:
    const ReplayFile& replay;
};
