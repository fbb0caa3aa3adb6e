/*
 * Keeps a recorded match and its position in step: `next` is the number of frames run, and it
 * moves only as inputs are handed out or a snapshot is restored. attach() must come before
 * anything that runs frames or asks for the end. Whoever takes an input from advance() must run it
 * on the loop before the next call, or later snapshots hold the wrong frame.
 */
#include "replay/replay_seeker.h"

#include <algorithm>
#include <cmath>

#include "match/play_match.h"

ReplaySeeker::ReplaySeeker(const ReplayFile& replay) : replay(replay) {
    const double rate = targetRateOfSkill(replay.start.skill);
    startTimes.reserve(replay.frames.size() + 1);
    startTimes.push_back(0.0);
    for (const FrameInput& input : replay.frames) startTimes.push_back(startTimes.back() + input.speedFactor / rate);
    // At 60 frames a second this is 1200; a replay of 3000 frames then has 3000 / 1200 + 1 = 3
    // places, for frames 0, 1200 and 2400.
    snapshotEvery = static_cast<int>(std::lround(snapshotSeconds * rate));
    snapshots.resize(replay.frames.size() / static_cast<std::size_t>(snapshotEvery) + 1);
}

void ReplaySeeker::attach(FrameLoop& matchLoop) { loop = &matchLoop; }

bool ReplaySeeker::atEnd() const { return next >= frameCount() || !loop->running(); }

const FrameInput& ReplaySeeker::advance() {
    keepSnapshot();
    return replay.frames[static_cast<std::size_t>(next++)];
}

void ReplaySeeker::runFrame() {
    if (!atEnd()) loop->runFrame(advance());
}

void ReplaySeeker::seekTo(int frame) {
    frame = std::clamp(frame, 0, frameCount());
    if (frame == next) return;
    // The latest snapshot before the last frame to run, which must be drawn; a restore when going back, or
    // forward past it.
    int nearest = std::max(frame - 1, 0) / snapshotEvery;
    while (nearest > 0 && !snapshots[static_cast<std::size_t>(nearest)]) --nearest;
    const MatchSnapshot* snapshot = snapshots[static_cast<std::size_t>(nearest)].get();
    const int snapshotFrame = nearest * snapshotEvery;
    // With a snapshot every 1200 frames, going from 100 to 1500 restores 1200 if it is kept, runs
    // 1200 to 1498 unseen and draws 1499. From 1300 it just runs on.
    if (snapshot && (next > frame || snapshotFrame > next)) {
        snapshot->restore(*loop);
        next = snapshotFrame;
    }
    const bool presents = loop->presents;
    const bool audible = loop->audible;
    loop->presents = false;
    loop->audible = false;
    while (next < frame - 1 && loop->running()) loop->simulateFrame(advance());
    // Only the last is drawn: the views then hold it, as after a straight run.
    if (next < frame) runFrame();
    loop->presents = presents;
    loop->audible = audible;
}

void ReplaySeeker::keepSnapshotsAhead() {
    if (next != 0 || frameCount() == 0) return;
    seekTo(frameCount());
    snapshots.front()->restore(*loop);
    next = 0;
}

// The last entry is left out of the search, so a time past the end gives the frame count and never
// an index beyond it.
int ReplaySeeker::frameAt(double seconds) const {
    const auto at = std::lower_bound(startTimes.begin(), startTimes.end() - 1, seconds);
    return static_cast<int>(at - startTimes.begin());
}

int ReplaySeeker::snapshotsKept() const {
    return static_cast<int>(std::count_if(snapshots.begin(), snapshots.end(), [](const auto& s) { return s != nullptr; }));
}

void ReplaySeeker::keepSnapshot() {
    if (next % snapshotEvery != 0) return;
    std::unique_ptr<MatchSnapshot>& kept = snapshots[static_cast<std::size_t>(next / snapshotEvery)];
    if (kept) return;
    kept = std::make_unique<MatchSnapshot>();
    // Whole, terrain and all: a seek may come back to it from anywhere.
    kept->take(*loop, true);
}
