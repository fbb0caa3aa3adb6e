#include "replay/recorded_match.h"

#include <climits>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "match/frame_input.h"
#include "match/frame_loop.h"
#include "match/match_start.h"
#include "match/play_match.h"
#include "platform/dynamic_error.h"
#include "platform/timer.h"
#include "replay/replay_folder.h"
#include "replay/replay_recorder.h"
#include "replay/watch_replay.h"
#include "shell/game_state.h"
#include "shell/name_list.h"
#include "shell/random.h"

bool recordedWhole(const ReplayRecorder& recorder) {
    return !recorder.path().empty() && !recorder.writeFailed() && std::filesystem::exists(recorder.path());
}

void startRecording(ReplayRecorder& recorder, const MatchStart& start) {
    const std::filesystem::path folder = replayFolder::location();
    if (folder.empty()) {
        std::cerr << "kelvo: neither XDG_DATA_HOME nor HOME names a folder; this match is not recorded\n";
        return;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << "kelvo: cannot make " << folder.string() << ": " << error.message()
                  << "; this match is not recorded\n";
        return;
    }
    // The new one makes the count again.
    replayFolder::keepNewest(folder, replayFolder::kept - 1);
    const std::string levelName = game.levelList->entries[start.levelIndex].name.data();
    recorder.open(replayFolder::newReplayPath(folder, levelName, std::time(nullptr)).string(), start);
}

namespace {

// A level or skin that cannot be used costs this match only: the menus come back with the message drawn in
// their own frame, where a message box could hide behind a full-screen window.
void reportCannotStart(const platform::DynamicError& error) {
    platform::printError(error);
    game.menuMessage.show(std::string("the match cannot start: ") + error.what(), platform::nowSeconds());
}

// The frames from the keys and pads, recorded before they run; P and Pause hold the match.
class LiveMatch {
public:
    explicit LiveMatch(const MatchStart& start) : start(start) {}

    void cannotStart(const platform::DynamicError& error) { reportCannotStart(error); }
    void started(FrameLoop& loop) {
        loop.hintsWeaponKey = true;
        startRecording(recorder, start);
    }
    bool holds(FrameLoop& loop) { return loop.holdIfPaused(); }
    bool nextInput(FrameInput& input) {
        input = liveFrameInput();
        recorder.recordFrame(input);
        return true;
    }
    void ran(FrameLoop&, const FrameInput&) {}
    void end(FrameLoop& loop) {
        recorder.finish();
        loop.showEndScreen(recordedWhole(recorder));
        watchAgain = loop.finish();
        // The next match's seed comes from where this one's sequence ended, once the match is over.
        game.nextMatchSeed = static_cast<unsigned>(randomBelow(INT_MAX));
    }

    bool watchAgain = false;
    std::string replayPath() const { return recorder.path(); }

private:
    const MatchStart& start;
    ReplayRecorder recorder;
};

}  // namespace

void playRecordedMatch() {
    MatchStart start;
    try {
        start = matchStartFromSettings(game.nextMatchSeed);
    } catch (const platform::DynamicError& error) {
        reportCannotStart(error);
        return;
    }
    LiveMatch live(start);
    playMatch(start, live);
    if (live.watchAgain) watchAgain(live.replayPath());
}
