#include "shell/frame_pacer.h"

#include "platform/timer.h"
#include "shell/game_state.h"

FramePacer::FramePacer(double rate) : slotSeconds(1.0 / rate), frameStart(platform::nowSeconds()) {}

// The slots follow one another: a sleep that ends late shortens the next slot by as much, so a busy
// machine keeps the rate; a frame later than a whole slot starts the slots afresh instead of hurrying after.
void FramePacer::waitForNextFrame() {
    const double now = platform::nowSeconds();
    const double due = frameStart + slotSeconds;
    if (!game.pacedFrames || now > due + slotSeconds) {
        frameStart = now;
        return;
    }
    platform::sleepSeconds(due - now);
    frameStart = due;
}
