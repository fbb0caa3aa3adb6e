#include "platform/pixel_console.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/dynamic_error.h"
#include "platform/key_codes.h"
#include "platform/key_map.h"
#include "platform/pad_events.h"
#include "platform/press_ring.h"
#include "platform/presentation_probe.h"
#include "platform/process_end.h"

namespace platform {

namespace {

struct Keyboard {
    PressRing<int, 64> presses;
    PressRing<char, 64> typed;
    bool typing = false;
    std::array<int, vk::count> downCount{};  // both Enters share one virtual key
};

Keyboard& keyboard() {
    static Keyboard instance;
    return instance;
}

// Set by a pump, cleared when a frame is shown or the game sleeps.
bool pumpedThisFrame = false;

// Chosen once, before the video layer starts.
std::optional<Presentation> chosenPresentation;
bool framesThroughSurface = true;

// SDL falls back on drivers that draw into memory when no X or Wayland display answers; the game would then
// run with no window anyone can see, so only a player who asks for one of those gets it.
bool shownNowhere(const char* driver) {
    if (std::getenv("SDL_VIDEODRIVER")) return false;
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

void ensureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (!chosenPresentation) chosenPresentation = settledPresentation();
    if (!chosenPresentation) chosenPresentation = askDisplay();
    framesThroughSurface = chosenPresentation.value_or(Presentation::surface) == Presentation::surface;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw DynamicError(std::string("could not open the display: ") + SDL_GetError());
    }
    if (shownNowhere(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw DynamicError("could not open the display: no X or Wayland display answered");
    }
    watchDisplayLoss();
}

// F11 and Alt+Enter switch between window and full screen anywhere; the game never sees them.
bool isFullscreenToggle(const SDL_KeyboardEvent& event) {
    if (event.repeat) return false;
    const SDL_Scancode key = event.keysym.scancode;
    const bool enter = key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER;
    return key == SDL_SCANCODE_F11 || (enter && (event.keysym.mod & KMOD_ALT) != 0);
}

void handleKey(const SDL_KeyboardEvent& event) {
    if (testPadTakesKey(event)) return;
    const int code = virtualKeyFromScancode(event.keysym.scancode);
    if (code == 0) return;
    Keyboard& keys = keyboard();
    if (event.type == SDL_KEYDOWN) {
        if (event.repeat) return;  // one press is one step, however long it is held
        ++keys.downCount[code];
        keys.presses.push(code);
    } else if (keys.downCount[code] > 0) {
        --keys.downCount[code];
    }
}

void handleText(const SDL_TextInputEvent& event) {
    Keyboard& keys = keyboard();
    if (!keys.typing) return;
    for (const char* c = event.text; *c != '\0'; ++c) {
        if (*c >= ' ' && *c <= '~') keys.typed.push(*c);
    }
}

[[noreturn]] void displayFailure() {
    throw DynamicError(std::string("could not open the display: ") + SDL_GetError());
}

}  // namespace

PixelConsole::~PixelConsole() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
}

void PixelConsole::option(const std::string& text) {
    if (text == "windowed output") wantFullscreen = false;
    if (text == "fullscreen output") wantFullscreen = true;
}

void PixelConsole::createWindow(const std::string& title) {
    window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frameWidth,
                              frameHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window) displayFailure();
    if (framesThroughSurface) {
        // The window surface, not a texture through a software renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_GetWindowSurface(window)) return;
    }
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) displayFailure();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
}

void PixelConsole::open(const std::string& title, int width, int height) {
    ensureVideo();
    const bool sizeChanged = width != frameWidth || height != frameHeight;
    frameWidth = width;
    frameHeight = height;
#ifdef __EMSCRIPTEN__
    // A browser grants full screen only in answer to a key or a click, never to a page that opens.
    if (!window) wantFullscreen = false;
#endif
    if (!window) createWindow(title);
    SDL_SetWindowTitle(window, title.c_str());
    if (sizeChanged && texture) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer && !texture) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) displayFailure();
    }
    surface = nullptr;  // the enlarger's layout is made again for the new frame size
    fullscreenMode = wantFullscreen;
    applyMode();
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    // A window manager tells the size of its decorations once it has framed the window, if by then.
    SDL_PumpEvents();
    keepWindowFitted();
}

// Back from full screen the window is as it was before, whatever the window manager (or none) restores; a
// window never fitted yet is fitted now.
void PixelConsole::applyMode() {
    const bool wasFullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (fullscreenMode && !wasFullscreen && fitted) {
        SDL_GetWindowPosition(window, &windowedArea.x, &windowedArea.y);
        SDL_GetWindowSize(window, &windowedArea.width, &windowedArea.height);
    }
    SDL_SetWindowFullscreen(window, fullscreenMode ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (fullscreenMode) return;
    if (!fitted) {
        fitWindowToDisplay();
    } else if (wasFullscreen) {
        SDL_SetWindowSize(window, windowedArea.width, windowedArea.height);
        SDL_SetWindowPosition(window, windowedArea.x, windowedArea.y);
    }
}

namespace {

Borders bordersOf(SDL_Window* window) {
    Borders borders;
    if (SDL_GetWindowBordersSize(window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0) {
        return {};
    }
    return borders;
}

}  // namespace

// In the browser the page sizes the canvas to its window, and the frame is placed in it as in any window.
void PixelConsole::fitWindowToDisplay() {
#ifndef __EMSCRIPTEN__
    SDL_Rect usable{0, 0, preferredWindowWidth, preferredWindowHeight};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = {0, 0, 1 << 16, 1 << 16};
    fittedBorders = bordersOf(window);
    const Area area = fitWindow(frameWidth, frameHeight, {usable.x, usable.y, usable.w, usable.h}, fittedBorders,
                                scaling);
    SDL_SetWindowSize(window, area.width, area.height);
    SDL_SetWindowPosition(window, area.x, area.y);
    windowedArea = area;
    fitted = true;
#endif
}

// The window keeps the size it was fitted to through later opens, so that the menus come back from a match as
// they were and a size the player gave it stays. Only decorations that changed, as when the window manager
// has just framed the window, fit it again.
void PixelConsole::keepWindowFitted() {
    if (!window || frameWidth == 0 || fullscreenMode || !fitted) return;
    if (bordersOf(window) != fittedBorders) fitWindowToDisplay();
}

void PixelConsole::setScaling(Scaling chosen) {
    if (chosen == scaling) return;
    scaling = chosen;
    surface = nullptr;  // the enlarger's layout is made again
    if (!window || fullscreenMode) return;
    if (frameWidth == 0) {
        fitted = false;  // fitted at the next open
        return;
    }
    fitWindowToDisplay();
}

Scaling PixelConsole::defaultScaling(int width, int height) {
#ifdef __EMSCRIPTEN__
    // A page is no screen: the player sizes it at will, and it has always drawn its frame whole.
    (void)width;
    (void)height;
    return Scaling::whole;
#endif
    ensureVideo();
    const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return Scaling::whole;
    return screenScaling(mode.w, mode.h, width, height);
}

void PixelConsole::toggleFullscreen() {
    if (frameWidth == 0) return;  // closed: there is no frame to fit a window to
    fullscreenMode = !fullscreenMode;
    wantFullscreen = fullscreenMode;
    applyMode();
}

void PixelConsole::close() {
    // The window stays on screen until the next open changes it, so a match start does not flicker.
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    surface = nullptr;
    frameWidth = 0;
    frameHeight = 0;
}

// The window surface is made again whenever the window changes size; the layout follows it, on black.
void PixelConsole::prepareSurface() {
    SDL_Surface* current = SDL_GetWindowSurface(window);
    if (current == surface && current && current->w == surfaceWidth && current->h == surfaceHeight) return;
    surface = current;
    if (!surface || surface->format->BytesPerPixel != 4) {
        surface = nullptr;
        return;
    }
    surfaceWidth = surface->w;
    surfaceHeight = surface->h;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    const SDL_PixelFormat& format = *surface->format;
    const Area area = placeFrame(surfaceWidth, surfaceHeight, frameWidth, frameHeight, scaling);
    enlarger.setLayout(frameWidth, frameHeight, area, format.Rshift, format.Gshift, format.Bshift);
}

void PixelConsole::present(const std::uint8_t* bytes) {
    nextEventFrame();
    if (frameWidth == 0) return;
    if (!renderer) {
        prepareSurface();
        if (!surface) return;
        enlarger.draw(bytes, static_cast<std::uint8_t*>(surface->pixels), surface->pitch);
        SDL_UpdateWindowSurface(window);
        return;
    }
    SDL_UpdateTexture(texture, nullptr, bytes, frameWidth * 3);
    drawTexture();
    SDL_RenderPresent(renderer);
}

Area PixelConsole::drawTexture() {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const Area area = placeFrame(outputWidth, outputHeight, frameWidth, frameHeight, scaling);
    const SDL_Rect target = {area.x, area.y, area.width, area.height};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    return area;
}

std::vector<std::uint8_t> PixelConsole::readBack() {
    std::vector<std::uint8_t> frame;
    if (frameWidth == 0) return frame;
    frame.resize(static_cast<std::size_t>(frameWidth) * frameHeight * 3);
    if (!renderer) {
        prepareSurface();
        if (surface) {
            enlarger.readBack(static_cast<const std::uint8_t*>(surface->pixels), surface->pitch, frame.data());
        }
        return frame;
    }
    const Area area = drawTexture();
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    std::vector<std::uint8_t> output(static_cast<std::size_t>(outputWidth) * outputHeight * 4);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_XRGB8888, output.data(), outputWidth * 4);
    FrameEnlarger reader;
    reader.setLayout(frameWidth, frameHeight, area, 16, 8, 0);
    reader.readBack(output.data(), outputWidth * 4, frame.data());
    return frame;
}

bool PixelConsole::keyWaiting() {
    pumpFrameEvents();
    return !keyboard().presses.empty();
}

int PixelConsole::readKey() {
    pumpFrameEvents();
    Keyboard& keys = keyboard();
    if (keys.presses.empty()) return 0;
    return keys.presses.pop();
}

void choosePresentation(Presentation presentation) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) chosenPresentation = presentation;
}

PixelConsole& console() {
    static PixelConsole instance;
    return instance;
}

void pumpEvents() {
    pumpedThisFrame = true;
    ensureVideo();
    if (takeQuitSignal()) throw QuitRequested{};
    startPads();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                throw QuitRequested{};
            case SDL_KEYDOWN:
                if (isFullscreenToggle(event.key)) {
                    console().toggleFullscreen();
                    break;
                }
                handleKey(event.key);
                break;
            case SDL_KEYUP:
                handleKey(event.key);
                break;
            case SDL_TEXTINPUT:
                handleText(event.text);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw QuitRequested{};
                break;
            default:
                handlePadEvent(event);
                break;
        }
    }
    console().keepWindowFitted();
}

void pumpFrameEvents() {
    const bool queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    if (!pumpedThisFrame || queued) pumpEvents();
}

void nextEventFrame() { pumpedThisFrame = false; }

bool keyDown(int virtualKey) {
    if (virtualKey <= 0 || virtualKey >= vk::count) return false;
    pumpFrameEvents();
    return keyHeld(virtualKey);
}

bool keyHeld(int virtualKey) {
    if (virtualKey <= 0 || virtualKey >= vk::count) return false;
    const std::array<int, vk::count>& down = keyboard().downCount;
    if (vk::eitherSide(virtualKey)) return down[vk::leftSideOf(virtualKey)] > 0 || down[vk::rightSideOf(virtualKey)] > 0;
    return down[virtualKey] > 0;
}

void discardKeyPresses() { keyboard().presses.clear(); }

void startTextInput() {
    Keyboard& keys = keyboard();
    keys.typed.clear();
    keys.typing = true;
    SDL_StartTextInput();
}

void stopTextInput() {
    Keyboard& keys = keyboard();
    keys.typing = false;
    keys.typed.clear();
    SDL_StopTextInput();
}

bool nextTypedCharacter(char& c) {
    pumpFrameEvents();
    Keyboard& keys = keyboard();
    if (keys.typed.empty()) return false;
    c = keys.typed.pop();
    return true;
}

void clearKeys() {
    Keyboard& keys = keyboard();
    keys.presses.clear();
    keys.downCount.fill(0);
}

}  // namespace platform
