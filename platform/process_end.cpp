#include "platform/process_end.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <initializer_list>

namespace platform {

namespace {

volatile std::sig_atomic_t quitSignal = 0;

void onQuitSignal(int) { quitSignal = 1; }

int onDisplayLost(Display*) {
    static const char message[] = "kelvo: lost the connection to the display\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(1);
}

}  // namespace

void watchQuitSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool takeQuitSignal() {
    if (quitSignal == 0) return false;
    quitSignal = 0;
    return true;
}

void watchDisplayLoss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(onDisplayLost);
}

}  // namespace platform
