#pragma once

// Keeps a loop at no more than `rate` frames per second by sleeping out what is left of each frame's slot.
// Does nothing when GameState's pacedFrames is off.
class FramePacer {
public:
    explicit FramePacer(double rate);
    void waitForNextFrame();
    // The next slot ends this much later: a machine running ahead of the others in a network match.
    void lengthenNextSlot(double seconds) { frameStart += seconds; }

private:
    double slotSeconds;
    double frameStart;
};

constexpr double menuFrameRate = 70.0;
