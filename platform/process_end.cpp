/*
 * Records quit signals in a flag for polling, and ends the process at once when the X connection
 * breaks.
 */
#include "platform/process_end.h"

#include <SDL.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <X11/Xlib.h>
#endif

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace platform {

namespace {

volatile std::sig_atomic_t quitSignal = 0;

void onQuitSignal(int) { quitSignal = 1; }

#ifndef __EMSCRIPTEN__
int onDisplayLost(Display*) {
    static const char message[] = "kelvo: lost the connection to the display\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(1);
}
#endif

}  // namespace

void watchQuitSignals() {
    // Must be set before SDL starts its event handling, which would otherwise install its own
    // handlers for SIGINT and SIGTERM.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool takeQuitSignal() {
    if (quitSignal == 0) return false;
    // Signals that arrive before the flag is read merge into one.
    quitSignal = 0;
    return true;
}

void watchDisplayLoss() {
#ifndef __EMSCRIPTEN__
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(onDisplayLost);
#endif
}

}  // namespace platform
