#pragma once

#include <memory>
#include <vector>

#include "match/frame_loop.h"
#include "match/match_snapshot.h"
#include "replay/replay_file.h"

// A replay's match that runs on frame by frame and can be put at any frame, exactly as a straight run from
// the start has it there: its state, its views and what it draws next. Snapshots of the whole match are
// kept every few seconds of play as the frames first pass them; a seek starts from the nearest one before
// the frame asked for and runs the frames between without drawing.
class ReplaySeeker {
public:
    // A seek runs at most this much play without drawing: a few hundredths of a second in the heaviest
    // matches, while the snapshots of a five-minute match take about 80 MB.
    static constexpr double snapshotSeconds = 20.0;

    explicit ReplaySeeker(const ReplayFile& replay);

    // The match's loop, set up from the replay's start and begun before the first frame is asked for.
    void attach(FrameLoop& loop);
    // Every recorded frame has run, or the match ended before them.
    bool atEnd() const;
    // The next recorded frame's input, for the loop to run now; a snapshot is taken first where one is due.
    const FrameInput& advance();
    // advance(), run on the loop, drawn, heard and presented as the loop's settings say.
    void runFrame();
    // Puts the match just after frame `frame - 1` (`frame` 0 to the frame count), unseen and unheard; the
    // views hold that last frame.
    void seekTo(int frame);
    // Runs the whole replay once unseen and unheard, keeping every snapshot, and comes back to the start:
    // then a seek anywhere costs at most the frames between two snapshots.
    void keepSnapshotsAhead();

    int frame() const { return next; }
    int frameCount() const { return static_cast<int>(replay.frames.size()); }
    // The recorded time of play before frame `frame`, and the first frame that starts at or after `seconds`.
    double secondsAt(int frame) const { return startTimes[static_cast<std::size_t>(frame)]; }
    double totalSeconds() const { return startTimes.back(); }
    int frameAt(double seconds) const;
    int snapshotsKept() const;

private:
    void keepSnapshot();

    const ReplayFile& replay;
    FrameLoop* loop = nullptr;
    std::vector<double> startTimes;  // one more than the frames: the last is the whole
    int snapshotEvery = 1;
    // Snapshot i holds the match before frame i * snapshotEvery, once it was reached.
    std::vector<std::unique_ptr<MatchSnapshot>> snapshots;
    int next = 0;
};
