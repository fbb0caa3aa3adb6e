#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The game's one error type: a message for the player, raised where a needed file cannot be used.
class DynamicError : public std::runtime_error {
public:
    explicit DynamicError(const std::string& message) : std::runtime_error(message) {}
};

// Thrown by the event pump when the window is closed or SIGINT, SIGTERM or SIGHUP arrives; the entry ends
// the run cleanly.
struct QuitRequested {};

// Writes the message to standard error, as one line.
void printError(const DynamicError& error);
// Shows the message in a message box when a display can be had, and always writes it to standard error.
void reportError(const DynamicError& error);

}  // namespace platform
