#pragma once

// What the event pump hands to the pads; SDL-typed, so only platform/ sees it.
union SDL_Event;
struct SDL_KeyboardEvent;

namespace platform {

// Opens the game controller subsystem once; without it the game simply has no pads.
void startPads();
// True when the event was a pad's (plugged in, pulled out, a button or an axis).
bool handlePadEvent(const SDL_Event& event);
// A virtual pad, connected at the next event pump; SDL calls update, if given, before it reads the pad.
using PadUpdate = void (*)(void* userdata);
int attachPad(const char* name, PadUpdate update = nullptr, void* userdata = nullptr);
void detachPad(int id);
// Attaches the end-to-end run's test pad when the environment asks for it.
void startTestPad();
// With the test pad switched on, the keys that stand for its controls drive it; true when a key was one.
bool testPadTakesKey(const SDL_KeyboardEvent& event);

}  // namespace platform
