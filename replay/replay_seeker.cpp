#include "replay/replay_seeker.h"

#include <algorithm>

#include "match/play_match.h"
#include "shell/game_state.h"
#include "world/scoreboard.h"

ReplaySeeker::ReplaySeeker(const ReplayFile& replay) : replay(replay) {
    const double rate = targetRateOfSkill(replay.start.skill);
    startTimes.reserve(replay.frames.size() + 1);
    startTimes.push_back(0.0);
    for (const FrameInput& input : replay.frames) startTimes.push_back(startTimes.back() + input.speedFactor / rate);
    frames = std::make_unique<FrameLoop>();
    frames->begin();
    shownHuman = frames->shownHuman;
    configureLoop();
}

ReplaySeeker::~ReplaySeeker() {
    game.scoreboard.reset();
    frames.reset();
}

bool ReplaySeeker::atEnd() const { return next >= frameCount() || !frames->running(); }

void ReplaySeeker::runFrame() {
    if (atEnd()) return;
    frames->runFrame(replay.frames[static_cast<std::size_t>(next)]);
    ++next;
}

void ReplaySeeker::seekTo(int frame) {
    frame = std::clamp(frame, 0, frameCount());
    if (frame < next) restart();
    const bool wasPresenting = presents;
    const bool wasAudible = audible;
    frames->presents = false;
    frames->audible = false;
    // Only the last frame is drawn: the views then hold it, as they would after a straight run.
    while (next < frame - 1 && frames->running()) {
        frames->simulateFrame(replay.frames[static_cast<std::size_t>(next)]);
        ++next;
    }
    if (next < frame) runFrame();
    frames->presents = wasPresenting;
    frames->audible = wasAudible;
}

int ReplaySeeker::frameAt(double seconds) const {
    const auto at = std::lower_bound(startTimes.begin(), startTimes.end() - 1, seconds);
    return static_cast<int>(at - startTimes.begin());
}

// The match from its start again: a frame is a function of the start and of the frames before it.
void ReplaySeeker::restart() {
    game.scoreboard.reset();
    frames.reset();
    releaseMatchObjects();
    setUpMatch(replay.start);
    frames = std::make_unique<FrameLoop>();
    frames->begin();
    configureLoop();
    next = 0;
}

void ReplaySeeker::configureLoop() {
    frames->measureSpeed = false;
    frames->presents = presents;
    frames->audible = audible;
    frames->shownHuman = shownHuman;
}
