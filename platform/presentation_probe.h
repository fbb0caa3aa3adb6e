#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How frames reach the screen: through the window surface with an enlargement of our own, or through a
// renderer. The surface costs far less where the only OpenGL is a software rasteriser (a virtual machine, a
// remote desktop, a virtual X server).
enum class Presentation { surface, renderer };

// What needs no question of the display: KELVO_PRESENTATION=surface or =renderer, or the dummy driver of
// tests and tools, which has no OpenGL at all.
std::optional<Presentation> settledPresentation();

// The display the video layer would open, the driver asked for, the variables that choose an OpenGL driver
// and, for a display on this machine, the server's socket as it is now (a restarted server is another):
// one printable line. Empty when it cannot be named so.
std::string displayIdentity();

// The socket of a local X display (":0", ":1.0", "unix:2"); empty for one on another machine.
std::string localXSocket(std::string_view display);

// Asks the display, in a child process so that the OpenGL libraries it loads never weigh on the game, whether
// its OpenGL is a software rasteriser (about 100 ms: the child starts a video layer and OpenGL of its own).
// Nothing when the child gave no answer in time.
std::optional<Presentation> askDisplay();

}  // namespace platform
