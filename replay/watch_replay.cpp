#include "replay/watch_replay.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

#include "match/frame_loop.h"
#include "match/kept_settings.h"
#include "match/play_match.h"
#include "platform/dynamic_error.h"
#include "platform/gamepads.h"
#include "platform/pad_codes.h"
#include "platform/key_codes.h"
#include "platform/pixel_console.h"
#include "platform/timer.h"
#include "replay/replay_file.h"
#include "replay/replay_seeker.h"
#include "replay/watch_bar.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "world/game_font.h"
#include "world/scoreboard.h"

namespace {

constexpr double slowest = 1.0 / 8.0;
constexpr double fastest = 8.0;
constexpr double pollSeconds = 0.01;
constexpr double longestLag = 0.25;  // a slower machine catches up this far, then plays on from now
constexpr double barShownSeconds = 3.0;
constexpr double seekStepSeconds = 5.0;
constexpr int pauseKey = vk::letterP;

// A pad's controls as the watcher's keys: the d-pad as the arrows, A as Space, B as Escape, the right
// shoulder as Tab.
struct PadKey {
    int control;
    int key;
};
constexpr PadKey padKeys[] = {{pad::dpadUp, vk::up},       {pad::dpadDown, vk::down},      {pad::dpadLeft, vk::left},
                              {pad::dpadRight, vk::right}, {pad::a, vk::space},            {pad::b, vk::escape},
                              {pad::rightShoulder, vk::tab}};

// The next pad press that stands for one of the watcher's keys.
bool nextPadKey(int& code) {
    platform::PadPress press;
    while (platform::nextPadPress(press)) {
        for (const PadKey& entry : padKeys) {
            if (entry.control != press.control) continue;
            code = entry.key;
            return true;
        }
    }
    return false;
}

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

// The views a replay can show: each human's alone, and at one keyboard of two both side by side first.
std::vector<int> viewsOf(const MatchStart& start) {
    std::vector<int> views;
    if (start.ownHuman < 0 && start.humanCount == 2) views.push_back(-1);
    for (int human = 0; human < start.humanCount; ++human) views.push_back(human);
    return views;
}

// Copies the frame into the display's picture, each pixel doubled when the frame is half its size.
void fitInto(const Image& frame, Image& shown) {
    if (frame.width == shown.width) {
        frame.copyTo(shown);
        return;
    }
    const std::uint8_t* source = frame.bytes.get();
    std::uint8_t* target = shown.bytes.get();
    for (int y = 0; y < shown.height; ++y) {
        const std::uint8_t* row = source + static_cast<std::size_t>(y / 2) * frame.width * 3;
        std::uint8_t* out = target + static_cast<std::size_t>(y) * shown.width * 3;
        for (int x = 0; x < shown.width; ++x) std::copy_n(row + 3 * (x / 2), 3, out + 3 * x);
    }
}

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
    int code = 0;
    while (!platform::keyDown(vk::space) && !platform::keyDown(vk::escape)) {
        if (nextPadKey(code) && (code == vk::space || code == vk::escape)) return;
        platform::sleepSeconds(pollSeconds);
    }
}

// The recorded frames at the recorded pace with the bar over them, the watcher's keys between frames, up
// to the end (then the final table) or until the watcher leaves.
class WatchedMatch {
public:
    explicit WatchedMatch(const ReplayFile& replay)
        : replay(replay), seeker(replay), shown(1, 1), views(viewsOf(replay.start)) {}

    void cannotStart(const platform::DynamicError&) { throw; }
    void started(FrameLoop& matchLoop) {
        loop = &matchLoop;
        seeker.attach(matchLoop);
        // The bar goes over each frame before it is shown.
        matchLoop.presents = false;
        shown = Image(game.displayWidth, game.displayHeight);
        const auto own = std::find(views.begin(), views.end(), replay.start.ownHuman);
        view = own == views.end() ? 0 : static_cast<int>(own - views.begin());
        lastKey = platform::nowSeconds();
        pace.restart();
    }
    bool holds(FrameLoop&) {
        readPresses();
        if (!paused || leaving) return false;
        show();
        platform::sleepSeconds(pollSeconds);
        pace.restart();
        return true;
    }
    bool nextInput(FrameInput& input) {
        if (leaving || seeker.atEnd()) return false;
        if (!seekable) {
            // Before the first frame: a heavy five-minute match takes about half a second.
            seeker.keepSnapshotsAhead();
            seekable = true;
        }
        input = seeker.advance();
        input.quit = platform::keyDown(vk::escape);
        return true;
    }
    void ran(FrameLoop&, const FrameInput& input) {
        show();
        pace.wait(input.speedFactor, speed);
    }
    void end(FrameLoop& matchLoop) {
        if (leaving || matchLoop.quitRequested == 1) return;
        matchLoop.shownHuman = replay.start.ownHuman;
        matchLoop.showEndScreen();
        waitForSpaceOrEscape();
    }

private:
    void readPresses() {
        platform::PixelConsole& keys = platform::console();
        int code = 0;
        while (keys.keyWaiting()) act(keys.readKey());
        while (nextPadKey(code)) act(code);
    }

    void act(int code) {
        lastKey = platform::nowSeconds();
        switch (code) {
            case vk::escape: leaving = true; break;
            case vk::space:
            case pauseKey: paused = !paused; break;
            case vk::up: speed = std::min(fastest, speed * 2.0); break;
            case vk::down: speed = std::max(slowest, speed / 2.0); break;
            case vk::left: seekBy(-seekStepSeconds); break;
            case vk::right: seekBy(seekStepSeconds); break;
            case vk::home: seekTo(0); break;
            case vk::tab: nextView(); break;
            default:
                if (code >= vk::digit0 && code <= vk::digit0 + 9) {
                    seekTo(seeker.frameAt(seeker.totalSeconds() * (code - vk::digit0) / 10.0));
                }
                break;
        }
    }

    void seekBy(double seconds) { seekTo(seeker.frameAt(seeker.secondsAt(seeker.frame()) + seconds)); }

    void seekTo(int frame) {
        // The frame shown is the last one run, so at least one runs.
        seeker.seekTo(std::max(frame, 1));
        pace.restart();
    }

    void nextView() {
        if (views.size() < 2) return;
        view = (view + 1) % static_cast<int>(views.size());
        loop->shownHuman = views[static_cast<std::size_t>(view)];
        // A paused frame is drawn again for the new view; a running one shows it from the next frame.
        if (paused) {
            const int frame = seeker.frame();
            seeker.seekTo(frame - 1);
            seeker.seekTo(frame);
        }
    }

    void show() {
        fitInto(loop->presentedFrame(), shown);
        if (paused || platform::nowSeconds() - lastKey < barShownSeconds) {
            drawWatchBar(shown, *game.gameFont,
                         {seeker.secondsAt(seeker.frame()), seeker.totalSeconds(), speed, paused});
        }
        presentFrame(shown);
    }

    const ReplayFile& replay;
    ReplaySeeker seeker;
    FrameLoop* loop = nullptr;
    Image shown;
    std::vector<int> views;
    int view = 0;
    RecordedPace pace;
    double speed = 1.0;
    double lastKey = 0.0;
    bool paused = false;
    bool leaving = false;
    bool seekable = false;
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

void watchAgain(const std::string& path) {
    try {
        watchReplay(path);
    } catch (const platform::DynamicError& error) {
        platform::printError(error);
        game.menuMessage.show(std::string("the replay cannot be watched: ") + error.what(), platform::nowSeconds());
    }
}
