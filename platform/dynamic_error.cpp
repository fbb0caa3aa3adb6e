#include "platform/dynamic_error.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace platform {

namespace {

// A message box needs a real desktop; headless runs (tests, the dummy driver) only print.
bool desktopAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "dummy") return false;
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

void printError(const DynamicError& error) { std::cerr << "kelvo: " << error.what() << std::endl; }

void reportError(const DynamicError& error) {
    printError(error);
    if (desktopAvailable()) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Kelvo", error.what(), nullptr);
    }
}

}  // namespace platform
