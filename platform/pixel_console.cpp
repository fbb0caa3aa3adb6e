#include "platform/pixel_console.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/dynamic_error.h"
#include "platform/key_codes.h"
#include "platform/key_map.h"
#include "platform/process_end.h"

namespace platform {

namespace {

// About this size in a window when the desktop allows: 640x400 twice, 320x200 four times.
constexpr int preferredWindowWidth = 1280;
constexpr int preferredWindowHeight = 800;

// Presses waiting to be read, in a fixed ring: a long match fills it without allocating.
class PressQueue {
public:
    static constexpr int capacity = 64;

    bool empty() const { return size == 0; }
    void push(int code) {
        if (size == capacity) return;
        codes[(first + size) % capacity] = code;
        ++size;
    }
    int pop() {
        const int code = codes[first];
        first = (first + 1) % capacity;
        --size;
        return code;
    }
    void clear() { size = 0; }

private:
    std::array<int, capacity> codes{};
    int first = 0;
    int size = 0;
};

struct Keyboard {
    PressQueue presses;
    std::array<int, vk::count> downCount{};  // two physical keys may share one virtual key
};

Keyboard& keyboard() {
    static Keyboard instance;
    return instance;
}

void ensureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        throw DynamicError(std::string("could not open the display: ") + SDL_GetError());
    }
    watchDisplayLoss();
}

void handleKey(const SDL_KeyboardEvent& event) {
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

int windowScale(int width, int height) {
    int scale = std::max(1, std::min(preferredWindowWidth / width, preferredWindowHeight / height));
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) --scale;
    }
    return scale;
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

void PixelConsole::open(const std::string& title, int width, int height) {
    ensureVideo();
    const bool sizeChanged = width != frameWidth || height != frameHeight;
    frameWidth = width;
    frameHeight = height;
    if (!window) {
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_HIDDEN);
        if (!window) throw DynamicError(std::string("could not open the display: ") + SDL_GetError());
        renderer = SDL_CreateRenderer(window, -1, 0);
        if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) throw DynamicError(std::string("could not open the display: ") + SDL_GetError());
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    }
    SDL_SetWindowTitle(window, title.c_str());
    if (sizeChanged && texture) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (!texture) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_BGR24, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) throw DynamicError(std::string("could not open the display: ") + SDL_GetError());
    }
    fullscreenMode = wantFullscreen;
    SDL_SetWindowFullscreen(window, fullscreenMode ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!fullscreenMode) {
        const int scale = windowScale(width, height);
        SDL_SetWindowSize(window, width * scale, height * scale);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
}

void PixelConsole::close() {
    // The window stays on screen until the next open changes it, so a match start does not flicker.
    if (texture) SDL_DestroyTexture(texture);
    texture = nullptr;
    frameWidth = 0;
    frameHeight = 0;
}

void PixelConsole::placeFrame() {
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const int scale = std::max(1, std::min(outputWidth / frameWidth, outputHeight / frameHeight));
    const SDL_Rect target = {(outputWidth - frameWidth * scale) / 2, (outputHeight - frameHeight * scale) / 2,
                             frameWidth * scale, frameHeight * scale};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
}

void PixelConsole::present(const std::uint8_t* bytes) {
    if (!texture) return;
    SDL_UpdateTexture(texture, nullptr, bytes, frameWidth * 3);
    placeFrame();
    SDL_RenderPresent(renderer);
}

std::vector<std::uint8_t> PixelConsole::readBack() {
    std::vector<std::uint8_t> frame;
    if (!texture) return frame;
    placeFrame();
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    std::vector<std::uint8_t> output(static_cast<std::size_t>(outputWidth) * outputHeight * 3);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_BGR24, output.data(), outputWidth * 3);
    const int scale = std::max(1, std::min(outputWidth / frameWidth, outputHeight / frameHeight));
    const int left = (outputWidth - frameWidth * scale) / 2;
    const int top = (outputHeight - frameHeight * scale) / 2;
    frame.resize(static_cast<std::size_t>(frameWidth) * frameHeight * 3);
    for (int y = 0; y < frameHeight; ++y) {
        for (int x = 0; x < frameWidth; ++x) {
            const std::size_t from = (static_cast<std::size_t>(top + y * scale) * outputWidth + left + x * scale) * 3;
            std::copy_n(&output[from], 3, &frame[(static_cast<std::size_t>(y) * frameWidth + x) * 3]);
        }
    }
    return frame;
}

bool PixelConsole::keyWaiting() {
    pumpEvents();
    return !keyboard().presses.empty();
}

int PixelConsole::readKey() {
    pumpEvents();
    Keyboard& keys = keyboard();
    if (keys.presses.empty()) return 0;
    return keys.presses.pop();
}

PixelConsole& console() {
    static PixelConsole instance;
    return instance;
}

void pumpEvents() {
    ensureVideo();
    if (takeQuitSignal()) throw QuitRequested{};
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                throw QuitRequested{};
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                handleKey(event.key);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw QuitRequested{};
                break;
            default:
                break;
        }
    }
}

bool keyDown(int virtualKey) {
    if (virtualKey <= 0 || virtualKey >= vk::count) return false;
    pumpEvents();
    return keyboard().downCount[virtualKey] > 0;
}

void discardKeyPresses() { keyboard().presses.clear(); }

void clearKeys() {
    Keyboard& keys = keyboard();
    keys.presses.clear();
    keys.downCount.fill(0);
}

}  // namespace platform
