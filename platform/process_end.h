#pragma once

namespace platform {

// SIGINT, SIGTERM and SIGHUP only raise a flag; the event pump turns it into QuitRequested, so the game ends
// cleanly from whatever screen it is on.
void watchQuitSignals();
// True once for each time a quit signal has arrived.
bool takeQuitSignal();

// A lost X connection ends the process at once with status 1 and one line: every call into the dead
// connection would fail or hang, so nothing is torn down. Needs the video layer started.
void watchDisplayLoss();

}  // namespace platform
