#include "shell/frame_pacer.h"

#include "platform/timer.h"
#include "shell/game_state.h"

FramePacer::FramePacer(double rate) : slotSeconds(1.0 / rate), frameStart(platform::nowSeconds()) {}

void FramePacer::waitForNextFrame() {
    if (game.pacedFrames) {
        platform::sleepSeconds(slotSeconds - (platform::nowSeconds() - frameStart));
    }
    frameStart = platform::nowSeconds();
}
