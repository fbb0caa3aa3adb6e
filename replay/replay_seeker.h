#pragma once

#include <memory>
#include <vector>

#include "match/frame_loop.h"
#include "replay/replay_file.h"

// A replay's match that runs on frame by frame and can be put at any frame, exactly as a straight run from
// the start has it there: its state, its views and what it draws next. The caller has set the match up from
// the replay's start and tears it down after; a seek back sets it up again.
class ReplaySeeker {
public:
    explicit ReplaySeeker(const ReplayFile& replay);
    ~ReplaySeeker();  // releases the scoreboard, as the end of a match does
    ReplaySeeker(const ReplaySeeker&) = delete;
    ReplaySeeker& operator=(const ReplaySeeker&) = delete;

    // Every recorded frame has run, or the match ended before them.
    bool atEnd() const;
    // The next recorded frame, drawn, heard and presented as the loop's settings say.
    void runFrame();
    // Puts the match just before frame `frame` (0 to the frame count), having run the frames before it
    // unseen and unheard; the views hold the last of them.
    void seekTo(int frame);

    int frame() const { return next; }
    int frameCount() const { return static_cast<int>(replay.frames.size()); }
    // The recorded time of play before frame `frame`, and the first frame that starts at or after `seconds`.
    double secondsAt(int frame) const { return startTimes[static_cast<std::size_t>(frame)]; }
    double totalSeconds() const { return startTimes.back(); }
    int frameAt(double seconds) const;

    FrameLoop& loop() { return *frames; }
    // Applied to the loop now and to the one of every restart.
    bool presents = true;
    bool audible = true;
    int shownHuman = -1;

private:
    void restart();
    void configureLoop();

    const ReplayFile& replay;
    std::vector<double> startTimes;  // one more than the frames: the last is the whole
    std::unique_ptr<FrameLoop> frames;
    int next = 0;
};
