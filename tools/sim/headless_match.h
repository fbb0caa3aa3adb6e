#pragma once

// A match run without a window, a sound device or a keyboard, through the real set-up and the real frame:
// shared by kelvo-sim and the benchmarks. Reads the content the game finds (base/ in the working folder for
// the benchmarks).
#include <cstdlib>
#include <memory>

#include "app/startup.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "input/controls.h"
#include "match/autopilot.h"
#include "match/frame_input.h"
#include "match/frame_loop.h"
#include "match/match_start.h"
#include "match/play_match.h"
#include "platform/dynamic_error.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "shell/name_list.h"
#include "world/game_font.h"
#include "world/scoreboard.h"

struct HeadlessSettings {
    int level = 0;
    int bots = 8;
    int humans = 1;  // 0, 1 or 2
    int skill = SettingDefaults::skill;
    bool blood = true;
    bool worms = true;
    float speedFactor = 1.0f;
    unsigned seed = 1;
};

// The run-long objects a match needs, without a window or sound; the display only fills its tables.
class HeadlessGame {
public:
    HeadlessGame() {
        // The key query starts the video layer; it must never reach a real screen.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        game.headless = true;
        game.pacedFrames = false;
        game.screen = std::make_unique<Image>(320, 200);
        openDisplay();
        game.controls1 = std::make_unique<Controls>();
        game.controls2 = std::make_unique<Controls>(playerTwoControls());
        game.skinList = std::make_unique<NameList>("base/skins/skins.txt", 50, 80);
        fitSkinChoicesToList();
        game.levelList = std::make_unique<NameList>("base/maps/maps.txt", 100, 100);
        game.gameFont = std::make_unique<GameFont>("base/gfx/police.bmp", 21);
    }
    ~HeadlessGame() {
        game.gameFont.reset();
        game.levelList.reset();
        game.skinList.reset();
        game.controls2.reset();
        game.controls1.reset();
        game.screen.reset();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
};

// The start of a headless match: no music, bots taking the skins of the list in turn.
inline MatchStart headlessStart(const HeadlessSettings& settings) {
    game.levelIndex = settings.level;
    game.skill = settings.skill;
    game.bloodAmount = settings.blood ? 1 : 0;
    game.wormsMode = settings.worms ? 1 : 0;
    game.musicEnabled = 0;
    game.twoPlayers = settings.humans == 2 ? 1 : 0;
    game.botSkins.fill(-1);
    for (int slot = 0; slot < settings.bots && slot < botSlotCount; ++slot) {
        game.botSkins[slot] = slot % game.skinList->count;
    }
    MatchStart start = matchStartFromSettings(settings.seed);
    start.humanCount = settings.humans;
    return start;
}

// One match from set-up to teardown, its speed factor fixed; the humans may follow the bots' rules.
class HeadlessMatch {
public:
    explicit HeadlessMatch(const MatchStart& start, float speedFactor = 1.0f) : speedFactor(speedFactor) {
        setUpMatch(start);
        openDisplay();
        loop = std::make_unique<FrameLoop>();
        loop->measureSpeed = false;
        loop->begin();
        game.speedFactor = speedFactor;
    }
    explicit HeadlessMatch(const HeadlessSettings& settings)
        : HeadlessMatch(headlessStart(settings), settings.speedFactor) {}
    ~HeadlessMatch() {
        game.scoreboard.reset();
        loop.reset();
        tearDownMatch();
        game.displayWidth = 640;
        game.displayHeight = 400;
        openDisplay();
    }
    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    // The next frame's input with the humans steered by the bots' rules.
    FrameInput autopilotInput() { return autopilot.frameInput(speedFactor); }

    float speedFactor;
    Autopilot autopilot;
    std::unique_ptr<FrameLoop> loop;
};
