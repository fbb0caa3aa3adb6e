#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/frame_placement.h"
#include "platform/presentation_probe.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace platform {

// The window (or full-screen mode) that shows 24-bit blue-green-red frames, and its key-press events.
// Exactly one exists; it can be opened and closed any number of times. The window is fitted to the screen
// once and keeps its size through later opens; it can be resized, and the frame keeps the largest size its
// scaling allows, centred on black. Frames reach the screen through an accelerated renderer, or, when the
// only renderer is a software one, through the window surface with an enlargement of our own, which costs
// far less (see Presentation).
class PixelConsole {
public:
    PixelConsole() = default;
    PixelConsole(const PixelConsole&) = delete;
    PixelConsole& operator=(const PixelConsole&) = delete;
    ~PixelConsole();

    // "windowed output" or "fullscreen output" choose the mode of the next open; other options are accepted.
    void option(const std::string& text);
    void open(const std::string& title, int width, int height);
    void close();
    bool isOpen() const { return window != nullptr; }

    // Shows width x height pixels, 3 bytes each (blue, green, red), rows top to bottom without gaps.
    void present(const std::uint8_t* bytes);

    // Key presses as virtual-key codes, oldest first.
    bool keyWaiting();
    int readKey();

    // The frame as the renderer shows it, one logical pixel each, in the presented byte order.
    std::vector<std::uint8_t> readBack();

    int width() const { return frameWidth; }
    int height() const { return frameHeight; }
    bool fullscreen() const { return fullscreenMode; }
    // Between window and full screen at once (F11 and Alt+Enter do it from the event pump).
    void toggleFullscreen();
    bool presentsThroughSurface() const { return window && !renderer; }

    // How the frame grows to the window or the screen; a window already fitted is fitted again for it.
    void setScaling(Scaling chosen);
    // The scaling for the screen the window is on (the first screen before there is one) when the player has
    // chosen none, judged by a frame of this size.
    Scaling defaultScaling(int width, int height);
    // Fits the window again once its decorations have changed (the event pump asks).
    void keepWindowFitted();

private:
    void createWindow(const std::string& title);
    void applyMode();
    void fitWindowToDisplay();
    void prepareSurface();
    Area drawTexture();

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // null: frames go through the window surface
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;  // the window surface the enlarger's layout was made for
    FrameEnlarger enlarger;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    bool wantFullscreen = true;
    bool fullscreenMode = false;
    Scaling scaling = Scaling::whole;
    bool fitted = false;     // the window was fitted to the display once; later opens keep its size
    Borders fittedBorders;  // the decorations it was fitted with
    Area windowedArea;      // where the window was before full screen
};

PixelConsole& console();

// How frames reach the screen, for the video layer's start; unchosen, the display is asked then.
void choosePresentation(Presentation presentation);

// Reads every pending platform event into the key queue and the down-table. Throws QuitRequested on quit.
void pumpEvents();
// The pump of every query of keys and pads: once a frame, so that a frame reads them all as one moment (a
// press that one pump brings is not taken back by the next before the frame has read it) and pays for one
// pump however many it asks. Later calls in the frame pump again only for events queued since, which come
// from the game itself rather than the display; a frame shown or a sleep begins the next frame.
void pumpFrameEvents();
void nextEventFrame();

// The key-state query: is this virtual key held down as of this frame's pump?
bool keyDown(int virtualKey);
// Is it held as of the last pump? For reading several keys at one moment.
bool keyHeld(int virtualKey);

// Forgets the presses not read yet (a match leaves the keys pressed during play behind).
void discardKeyPresses();

// Typed text for a text field (SDL's text input, so that the keyboard's layout and Shift count): taken only
// between startTextInput and stopTextInput, printable ASCII characters only, oldest first.
void startTextInput();
void stopTextInput();
bool nextTypedCharacter(char& c);

// Forgets queued presses and held keys (a new screen or a test starts from a quiet keyboard).
void clearKeys();

}  // namespace platform
