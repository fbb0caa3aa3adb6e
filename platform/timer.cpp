#include "platform/timer.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace platform {

namespace {

double secondsSince(std::uint64_t ticks) {
    return static_cast<double>(SDL_GetPerformanceCounter() - ticks) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

void Timer::start() {
    startTicks = SDL_GetPerformanceCounter();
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
    startTicks = SDL_GetPerformanceCounter() - offset;
}

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

#ifdef __EMSCRIPTEN__
// In the browser a sleep hands the page back to it (Asyncify), so the frame is shown and events arrive.
void sleepSeconds(double seconds) {
    if (seconds > 0.0) emscripten_sleep(static_cast<unsigned>(std::lround(seconds * 1000.0)));
}
#else
void sleepSeconds(double seconds) {
    if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
#endif

}  // namespace platform
