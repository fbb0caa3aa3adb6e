#include "replay/watch_replay.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "match/frame_loop.h"
#include "match/kept_settings.h"
#include "match/play_match.h"
#include "platform/dynamic_error.h"
#include "platform/key_codes.h"
#include "platform/pixel_console.h"
#include "platform/timer.h"
#include "replay/replay_file.h"
#include "shell/game_state.h"

namespace {

constexpr double slowest = 1.0 / 8.0;
constexpr double fastest = 8.0;
constexpr double pollSeconds = 0.01;
constexpr double longestLag = 0.25;  // a slower machine catches up this far, then plays on from now
constexpr int pauseKey = vk::letterA + ('P' - 'A');

// What the watcher asks for, from the key presses since the last look.
struct WatchControls {
    double speed = 1.0;
    bool paused = false;
    bool leaving = false;

    void readPresses() {
        platform::PixelConsole& keys = platform::console();
        while (keys.keyWaiting()) {
            switch (keys.readKey()) {
                case vk::escape: leaving = true; break;
                case pauseKey: paused = !paused; break;
                case vk::left: speed = std::max(slowest, speed / 2.0); break;
                case vk::right: speed = std::min(fastest, speed * 2.0); break;
                default: break;
            }
        }
    }
};

// A recorded frame of speed factor s took s / targetRate seconds of play; watching keeps that pace.
class RecordedPace {
public:
    void wait(float speedFactor, double watchSpeed) {
        due += speedFactor / game.targetRate / watchSpeed;
        const double now = platform::nowSeconds();
        if (now - due > longestLag) due = now;
        platform::sleepSeconds(due - now);
    }
    void restart() { due = platform::nowSeconds(); }

private:
    double due = platform::nowSeconds();
};

ReplayFile playableReplay(const std::string& path) {
    std::string error;
    std::optional<ReplayFile> replay = readPlayableReplay(path, error);
    if (!replay) throw platform::DynamicError(error);
    if (replay->start.humanCount == 0) {
        throw platform::DynamicError(path + " is a match of bots only, with no view to watch");
    }
    if (!replay->damage.empty()) std::cerr << "kelvo: " << replay->damage << "; it plays up to there\n";
    return std::move(*replay);
}

void waitForSpaceOrEscape() {
    while (!platform::keyDown(vk::space) && !platform::keyDown(vk::escape))
        platform::sleepSeconds(pollSeconds);
}

// The recorded frames until they run out or the watcher leaves, at the recorded pace; the final table
// unless the watcher left.
class WatchedMatch {
public:
    explicit WatchedMatch(const ReplayFile& replay) : replay(replay) {}

    void cannotStart(const platform::DynamicError&) { throw; }
    void started(FrameLoop&) { pace.restart(); }
    bool holds(FrameLoop&) {
        controls.readPresses();
        while (controls.paused && !controls.leaving) {
            platform::sleepSeconds(pollSeconds);
            controls.readPresses();
            pace.restart();
        }
        return false;
    }
    bool nextInput(FrameInput& input) {
        if (controls.leaving || next == replay.frames.size()) return false;
        input = replay.frames[next++];
        input.quit = platform::keyDown(vk::escape);
        return true;
    }
    void ran(FrameLoop&, const FrameInput& input) { pace.wait(input.speedFactor, controls.speed); }
    void end(FrameLoop& loop) {
        if (controls.leaving || loop.quitRequested == 1) return;
        loop.showEndScreen();
        waitForSpaceOrEscape();
    }

private:
    const ReplayFile& replay;
    std::size_t next = 0;
    WatchControls controls;
    RecordedPace pace;
};

}  // namespace

void watchReplay(const std::string& path) {
    const ReplayFile replay = playableReplay(path);
    KeptSettings kept;
    // The frames keep the recorded pace, not the frame loop's own.
    game.pacedFrames = false;
    WatchedMatch watched(replay);
    playMatch(replay.start, watched);
}
