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

bool recordedWhole(const ReplayRecorder& recorder) {
    return !recorder.path().empty() && !recorder.writeFailed() && std::filesystem::exists(recorder.path());
}

void playRecordedMatch() {
    MatchStart start;
    try {
        start = matchStartFromSettings(game.nextMatchSeed);
        enterMatch(start);
    } catch (const platform::DynamicError& error) {
        // A level or skin that cannot be used costs this match only: the menus come back with the message
        // drawn in their own frame, where a message box could hide behind a full-screen window.
        platform::printError(error);
        game.menuMessage.show(std::string("the match cannot start: ") + error.what(), platform::nowSeconds());
        return;
    }
    ReplayRecorder recorder;
    startRecording(recorder, start);
    FrameLoop loop;
    loop.liveKeys = true;
    loop.begin();
    while (loop.running()) {
        if (loop.holdIfPaused()) continue;
        const FrameInput input = liveFrameInput();
        recorder.recordFrame(input);
        loop.runFrame(input);
    }
    recorder.finish();
    loop.showEndScreen(recordedWhole(recorder));
    const bool again = loop.finish();
    // The next match's seed comes from where this one's sequence ended, once the match is over.
    game.nextMatchSeed = static_cast<unsigned>(randomBelow(INT_MAX));
    leaveMatch();
    if (again) watchAgain(recorder.path());
}
