#pragma once

#include <cstdint>

namespace platform {

// A seconds clock: time() counts from the last start or set, stop() freezes it.
class Timer {
public:
    void start();
    void stop();
    // Runs on from the time it was stopped at, as if the stop had never been.
    void resume();
    double time() const;
    void set(double seconds);

private:
    std::uint64_t startTicks = 0;
    double frozenSeconds = 0.0;
    bool running = false;
};

// Seconds from a monotonic clock, for pacing.
double nowSeconds();
void sleepSeconds(double seconds);

// Tests put a clock of their own in the machine's place, for the timers, nowSeconds and sleepSeconds alike:
// it stands still but for sleeps, which return at once and move it on by their length. Off with false.
void useStandInClock(bool on);

}  // namespace platform
