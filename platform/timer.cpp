#include "platform/timer.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/pixel_console.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

bool standIn = false;
double standInSeconds = 0.0;

std::uint64_t counter() {
    if (!standIn) return SDL_GetPerformanceCounter();
    return static_cast<std::uint64_t>(standInSeconds * static_cast<double>(SDL_GetPerformanceFrequency()));
}

double secondsSince(std::uint64_t ticks) {
    return static_cast<double>(counter() - ticks) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

void Timer::start() {
    startTicks = counter();
    running = true;
}

void Timer::stop() {
    frozenSeconds = time();
    running = false;
}

void Timer::resume() {
    set(frozenSeconds);
    running = true;
}

double Timer::time() const { return running ? secondsSince(startTicks) : frozenSeconds; }

void Timer::set(double seconds) {
    frozenSeconds = seconds;
    const auto offset = static_cast<std::uint64_t>(seconds * static_cast<double>(SDL_GetPerformanceFrequency()));
    startTicks = counter() - offset;
}

double nowSeconds() {
    if (standIn) return standInSeconds;
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

#ifdef __EMSCRIPTEN__
// In the browser a sleep hands the page back to it (Asyncify), so the frame is shown and events arrive.
void sleepSeconds(double seconds) {
    nextEventFrame();
    if (seconds > 0.0) emscripten_sleep(static_cast<unsigned>(std::lround(seconds * 1000.0)));
}
#else
void sleepSeconds(double seconds) {
    nextEventFrame();
    if (seconds <= 0.0) return;
    if (standIn) {
        standInSeconds += seconds;
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void useStandInClock(bool on) {
    standIn = on;
    // Far enough from zero that a timer set back by a stall's length stays on the clock.
    standInSeconds = 1000.0;
}
#endif

}  // namespace platform
