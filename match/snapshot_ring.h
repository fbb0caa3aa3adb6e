#pragma once

#include <cstdint>
#include <memory>

#include "match/match_snapshot.h"

class FrameLoop;

// The starts of the last frames of the match in progress, to go back to any of them: each frame's
// snapshot, and the terrain by the bands each frame wrote (the level's write log, which the ring sets up).
class SnapshotRing {
public:
    // Room for `frames` frames, made once; needs the match set up.
    explicit SnapshotRing(int frames);

    int depth() const { return slots; }
    // The state at the start of `frame`, before it runs. A frame that does not follow the newest one
    // starts the ring afresh.
    void save(std::uint32_t frame, const FrameLoop& loop);
    bool holds(std::uint32_t frame) const;
    std::uint32_t newestFrame() const { return newest; }
    // The match as it was at the start of `frame`; that frame and the later ones are forgotten, to be saved
    // again as they run anew. False, with the match untouched, when the frame is not held.
    bool restore(std::uint32_t frame, FrameLoop& loop);

private:
    int slots;
    std::unique_ptr<MatchSnapshot[]> snapshots;
    std::uint32_t newest = 0;
    int count = 0;
};
