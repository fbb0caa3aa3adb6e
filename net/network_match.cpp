#include "net/network_match.h"

#include <cstdlib>

#include "fighters/controls.h"
#include "match/frame_loop.h"
#include "match/play_match.h"
#include "net/match_link.h"
#include "platform/pixel_console.h"
#include "shell/display.h"
#include "shell/game_state.h"

namespace {

void takeSettings(const net::Start& start, int ownHuman) {
    game.levelIndex = start.level;
    game.skill = start.skill;
    game.bloodAmount = start.blood ? 1 : 0;
    game.wormsMode = start.worms ? 1 : 0;
    game.botSkins.fill(-1);
    for (int slot = 0; slot < start.bots; ++slot) game.botSkins[slot] = start.botSkins[slot];
    game.ownHuman = ownHuman;
}

}  // namespace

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
    takeSettings(start, ownHuman);
    HumanSkins humans;
    humans.count = start.humans;
    humans.skins = start.humanSkins;
    closeDisplay();
    std::srand(start.seed);
    setUpMatch(humans);
    openDisplay();

    std::string stopped;
    {
        FrameLoop loop;
        // The host's measured speed is everyone's.
        loop.measureSpeed = link.hosting();
        loop.begin();
        for (std::uint32_t frame = 0; loop.running() && frame < start.frameLimit; ++frame) {
            if (!link.playFrame(loop, frame, game.speedFactor, [] { return readKeys(*game.controls1); })) {
                stopped = link.stopReason();
                break;
            }
        }
        if (loop.quitRequested) {
            link.quit();
        } else {
            link.close();
        }
        loop.showEndScreen();
        loop.finish();
    }

    closeDisplay();
    tearDownMatch();
    game.ownHuman = -1;
    game.displayWidth = 640;
    game.displayHeight = 400;
    openDisplay();
    platform::discardKeyPresses();
    return stopped;
}
