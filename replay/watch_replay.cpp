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

// Plays a replay in the window with the bar and the watcher's keys, up to its end or until Escape.
class ReplayWatcher {
public:
    explicit ReplayWatcher(const ReplayFile& replay)
        : replay(replay), seeker(replay), shown(game.displayWidth, game.displayHeight), views(viewsOf(replay.start)) {
        seeker.presents = false;
        seeker.loop().presents = false;
        view = static_cast<int>(std::find(views.begin(), views.end(), seeker.shownHuman) - views.begin());
    }

    // True when the watcher left before the end.
    bool play() {
        lastKey = platform::nowSeconds();
        while (!leaving) {
            readPresses();
            if (leaving || seeker.atEnd()) break;
            if (paused) {
                show();
                platform::sleepSeconds(pollSeconds);
                pace.restart();
                continue;
            }
            const float speedFactor = replay.frames[static_cast<std::size_t>(seeker.frame())].speedFactor;
            seeker.runFrame();
            show();
            pace.wait(speedFactor, speed);
        }
        return leaving || seeker.loop().quitRequested == 1;
    }

    void showEnd() {
        seeker.loop().shownHuman = replay.start.ownHuman;
        seeker.loop().showEndScreen();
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
        seeker.shownHuman = views[static_cast<std::size_t>(view)];
        seeker.loop().shownHuman = seeker.shownHuman;
        // A paused frame is drawn again for the new view; a running one shows it from the next frame.
        if (paused) {
            const int frame = seeker.frame();
            seeker.seekTo(frame - 1);
            seeker.seekTo(frame);
        }
    }

    void show() {
        fitInto(seeker.loop().presentedFrame(), shown);
        if (paused || platform::nowSeconds() - lastKey < barShownSeconds) {
            drawWatchBar(shown, *game.gameFont,
                         {seeker.secondsAt(seeker.frame()), seeker.totalSeconds(), speed, paused});
        }
        presentFrame(shown);
    }

    const ReplayFile& replay;
    ReplaySeeker seeker;
    Image shown;
    std::vector<int> views;
    int view = 0;
    RecordedPace pace;
    double speed = 1.0;
    double lastKey = 0.0;
    bool paused = false;
    bool leaving = false;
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
    int code = 0;
    while (!platform::keyDown(vk::space) && !platform::keyDown(vk::escape)) {
        if (nextPadKey(code) && (code == vk::space || code == vk::escape)) return;
        platform::sleepSeconds(pollSeconds);
    }
}

}  // namespace

void watchReplay(const std::string& path) {
    const ReplayFile replay = playableReplay(path);
    KeptSettings kept;
    // The frames keep the recorded pace, not the frame loop's own.
    game.pacedFrames = false;
    enterMatch(replay.start);
    {
        ReplayWatcher watcher(replay);
        if (!watcher.play()) {
            watcher.showEnd();
            waitForSpaceOrEscape();
        }
    }
    leaveMatch();
}

void watchAgain(const std::string& path) {
    try {
        watchReplay(path);
    } catch (const platform::DynamicError& error) {
        platform::printError(error);
        game.menuMessage.show(std::string("the replay cannot be watched: ") + error.what(), platform::nowSeconds());
    }
}
