#pragma once

#include "platform/timer.h"
#include "shell/frame_pacer.h"
#include "match/autopilot.h"
#include "shell/image.h"

struct FrameInput;


// One match from its first frame to the final table. Each frame steps the bots, draws one view per human,
// advances the world, plays the frame's sounds, follows the measured frame rate and presents.
class FrameLoop {
public:
    FrameLoop();

    // Spawns every fighter, queues the start sound, makes the scoreboard and starts the clock.
    void begin();
    bool running() const;
    // A frame steered by the keys (or the autopilot), its speed factor measured.
    void runFrame();
    // A frame steered from outside: the speed factor and every human's actions of a network match.
    void runFrame(const FrameInput& input);
    // The final table on a cleared frame, centred in the split frame of a two-player match, presented.
    void showEndScreen();
    // Waits for Space, then releases the scoreboard.
    void finish();

    // Turns the frames counted in the current measuring window into speedFactor.
    void normaliseSpeed();
    const Image& presentedFrame() const;

    Autopilot* autopilot = nullptr;  // set: the humans follow the bots' rules instead of the keys
    bool measureSpeed = true;        // off: speedFactor stays as it was set
    platform::Timer frameTimer;
    Image splitFrame;
    Image lightBuffer;
    Image ownView;  // a network match: this machine's human's view, the one presented
    int frameCount = 0;
    int quitRequested = 0;
    int soundRequestsPlayed = 0;  // the last frame's queue, before it was emptied

private:
    void runFrameWith(const FrameInput* input);
    void humanPasses(const FrameInput* input);
    void steerHuman(int human, const FrameInput* input);
    void viewPass(int human);
    void copyScreenInto(Image& frame, int column, int row) const;
    void playSounds();
    void present() const;

    FramePacer pacer;
    Autopilot formerHumans;  // steers the fighters of humans who left a network match
};

// The whole loop of the game: begin, frames until Escape or the frag limit, the end screen until Space.
void runFrameLoop();
