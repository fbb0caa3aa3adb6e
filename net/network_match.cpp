#include "net/network_match.h"

#include "fighters/controls.h"
#include "frontend/name_list.h"
#include "input/input_devices.h"
#include "match/frame_loop.h"
#include "match/kept_settings.h"
#include "match/play_match.h"
#include "net/match_link.h"
#include "platform/dynamic_error.h"
#include "replay/recorded_match.h"
#include "replay/replay_recorder.h"
#include "shell/game_state.h"

namespace {

std::string listFile(const NameList& list, int index) { return list.entries[index].file.data(); }

}  // namespace

MatchStart matchStartOf(const net::Start& start, int ownHuman) {
    MatchStart match;
    match.levelIndex = start.level;
    match.levelFile = listFile(*game.levelList, start.level);
    match.skill = start.skill;
    match.bloodAmount = start.blood ? 1 : 0;
    match.wormsMode = start.worms ? 1 : 0;
    match.musicEnabled = game.musicEnabled;
    match.humanCount = start.humans;
    for (int i = 0; i < start.humans; ++i) {
        match.humanSkins[i] = listFile(*game.skinList, start.humanSkins[i]);
        match.humanNames[i] = start.humanNames[i];
    }
    for (int slot = 0; slot < start.bots; ++slot) match.botSkins[slot] = listFile(*game.skinList, start.botSkins[slot]);
    match.seed = start.seed;
    match.ownHuman = ownHuman;
    return match;
}

net::Start startFromSettings(unsigned seed) {
    net::Start start;
    start.seed = seed;
    start.level = game.levelIndex;
    start.skill = game.skill;
    start.blood = game.bloodAmount == 1;
    start.worms = game.wormsMode == 1;
    start.bots = 0;
    for (int slot = 0; slot < botSlotCount; ++slot) {
        if (game.botSkins[slot] >= 0) start.botSkins[start.bots++] = game.botSkins[slot];
    }
    return start;
}

std::string playNetworkMatch(const net::Start& start, int ownHuman, MatchLink& link) {
    const KeptSettings ownSettings;
    const MatchStart match = matchStartOf(start, ownHuman);
    try {
        enterMatch(match);
    } catch (const platform::DynamicError& error) {
        // The others cannot play on without this machine: it leaves, and says why.
        link.quit();
        return error.what();
    }

    std::string stopped;
    {
        // Every machine records the match it plays, so that a desync can be played again and compared.
        ReplayRecorder recorder;
        startRecording(recorder, match);
        link.recorder = &recorder;
        FrameLoop loop;
        // The host's measured speed is everyone's.
        loop.measureSpeed = link.hosting();
        loop.liveKeys = true;
        loop.begin();
        for (std::uint32_t frame = 0; loop.running() && frame < start.frameLimit; ++frame) {
            // This machine's one human is its player one, whose pad may come and go.
            game.devices->follow(1);
            if (!link.playFrame(loop, frame, game.speedFactor, [] { return game.devices->actions(0, *game.controls1); })) {
                stopped = link.stopReason();
                break;
            }
        }
        if (loop.quitRequested) {
            link.quit();
        } else {
            link.close();
        }
        link.recorder = nullptr;
        recorder.finish();
        loop.showEndScreen();
        loop.finish();
    }

    leaveMatch();
    return stopped;
}
