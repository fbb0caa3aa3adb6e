#pragma once

// A small front-end world for the screen tests: a black backdrop, a glyph sheet whose colours say which
// letter and style each pixel belongs to, a long menu sample, the display and pushed key presses.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "frontend/menu_font.h"
#include "input/controls.h"
#include "platform/dynamic_error.h"
#include "platform/key_codes.h"
#include "platform/pixel_console.h"
#include "platform/sound_library.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/glyphs.h"
#include "shell/name_list.h"
#include "world/game_font.h"
#include "support/fixtures.h"

namespace menu_test {

constexpr std::uint8_t glyphMark = 77;  // blue of every glyph pixel of the coded sheet
constexpr std::uint8_t normalGreen = 100;
constexpr std::uint8_t highlightedGreen = 200;
constexpr int mixingChannels = 32;

// Glyph k of style s is a solid cell of red 'a' + k, and in the rows below the letters' a solid cell of
// red the k-th digit or sign; the unused rest of the sheet is a dull grey.
inline Rgb codedGlyphColour(int x, int y) {
    const std::uint8_t green = y % 100 < 50 ? normalGreen : highlightedGreen;
    if (y < 100 && x < 26 * 20) return {static_cast<std::uint8_t>('a' + x / 20), green, glyphMark};
    if (y >= 100 && y < 200 && x < 20 * static_cast<int>(extraGlyphs.size())) {
        return {static_cast<std::uint8_t>(extraGlyphs[x / 20]), green, glyphMark};
    }
    return {5, 5, 5};
}

// The text the coded sheet left with its left edge at x and glyph bottoms on y - 1: lower case for
// normal glyphs, upper case for highlighted ones, a space where no glyph is; trailing spaces dropped.
inline std::string textAt(const Image& canvas, int x, int y, int length = 32) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        const int cx = x + 20 * i + 10;
        if (cx >= canvas.width) break;
        const std::uint8_t* p = canvas.bytes.get() + 3 * (canvas.width * (y - 25) + cx);
        if (p[0] != glyphMark) {
            text += ' ';
        } else {
            text +=
                p[1] == highlightedGreen ? static_cast<char>(std::toupper(p[2])) : static_cast<char>(p[2]);
        }
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// An in-match font sheet whose glyph for a character is a solid cell of red that character's code.
inline Rgb codedSmallGlyph(int x, int y) {
    const int column = x / 10;
    if (y >= 21 && y < 42 && column < 26) return {static_cast<std::uint8_t>('a' + column), 1, 1};
    if (y >= 42 && y < 63 && column < static_cast<int>(extraGlyphs.size())) {
        return {static_cast<std::uint8_t>(extraGlyphs[column]), 1, 1};
    }
    return {};
}

// The small text at (x, y): one character per 10 pixels, a space where nothing is drawn.
inline std::string smallTextAt(const Image& canvas, int x, int y, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
        const std::uint8_t* p = canvas.bytes.get() + 3 * (canvas.width * (y - 10) + x + 10 * i + 5);
        text += p[0] == 1 && p[1] == 1 ? static_cast<char>(p[2]) : ' ';
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

inline SDL_Scancode scancodeOf(int virtualKey) {
    if (virtualKey >= vk::letterA && virtualKey < vk::letterA + 26) {
        return static_cast<SDL_Scancode>(SDL_SCANCODE_A + (virtualKey - vk::letterA));
    }
    const std::pair<int, SDL_Scancode> named[] = {
        {vk::space, SDL_SCANCODE_SPACE}, {vk::left, SDL_SCANCODE_LEFT},     {vk::right, SDL_SCANCODE_RIGHT},
        {vk::up, SDL_SCANCODE_UP},       {vk::down, SDL_SCANCODE_DOWN},     {vk::escape, SDL_SCANCODE_ESCAPE},
        {vk::enter, SDL_SCANCODE_RETURN}, {vk::insert, SDL_SCANCODE_INSERT}, {vk::del, SDL_SCANCODE_DELETE},
        {vk::backspace, SDL_SCANCODE_BACKSPACE}, {vk::rightControl, SDL_SCANCODE_RCTRL},
        {vk::leftControl, SDL_SCANCODE_LCTRL}, {vk::numpad4, SDL_SCANCODE_KP_4}, {vk::numpad8, SDL_SCANCODE_KP_8},
        {vk::f1 + 7, SDL_SCANCODE_F8}, {vk::pause, SDL_SCANCODE_PAUSE},
    };
    for (const auto& [key, scancode] : named)
        if (key == virtualKey) return scancode;
    ADD_FAILURE() << "no scancode for key " << virtualKey;
    return SDL_SCANCODE_UNKNOWN;
}

inline void pushKeyEvent(int virtualKey, Uint32 type) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancodeOf(virtualKey);
    SDL_PushEvent(&event);
}

// A press and release, as a player's tap arrives.
inline void press(std::initializer_list<int> keys) {
    for (int key : keys) {
        pushKeyEvent(key, SDL_KEYDOWN);
        pushKeyEvent(key, SDL_KEYUP);
    }
}

inline bool keyEventsQueued() {
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0;
}

// Presses the keys one at a time as a player would, each once the game has taken the one before and a
// while has passed, so that every press lands in a frame of its own and reaches the screen then running.
// A run still going ten seconds after the last press (a busy machine runs its frames slowly) is
// ended by a quit request and fails, instead of hanging.
template <class Run>
void playKeys(const std::vector<int>& keys, Run&& run) {
    using namespace std::chrono_literals;
    std::atomic<bool> returned = false;
    std::thread player([&] {
        for (int key : keys) {
            while (keyEventsQueued()) std::this_thread::sleep_for(1ms);
            std::this_thread::sleep_for(40ms);
            press({key});
        }
        for (int waited = 0; waited < 1000 && !returned; ++waited) std::this_thread::sleep_for(10ms);
        if (returned) return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    try {
        run();
    } catch (const platform::QuitRequested&) {
        ADD_FAILURE() << "the screen still waited for keys after the last one";
    }
    returned = true;
    player.join();
}

// The frame on the display.
inline Image shownFrame() {
    Image frame(640, 400);
    const std::vector<std::uint8_t> bytes = platform::console().readBack();
    std::copy(bytes.begin(), bytes.end(), frame.bytes.get());
    return frame;
}

// Writes a list file with one 320 x 200 preview per name (entry i a solid red 10 + i) and reads it.
inline std::unique_ptr<NameList> makeList(const std::string& name, const std::vector<std::string>& names,
                                          int cellWidth, int cellHeight) {
    std::string text = std::to_string(names.size()) + "\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string preview = name + std::to_string(i) + ".bmp";
        writeBmp(preview, 320, 200, Rgb{static_cast<std::uint8_t>(10 + i), 20, 30});
        text += names[i] + " " + preview + " " + names[i] + ".txt\n";
    }
    std::ofstream(name + ".txt") << text;
    return std::make_unique<NameList>(name + ".txt", cellWidth, cellHeight);
}

inline void silence() { Mix_HaltChannel(-1); }

inline int playingSounds() {
    int playing = 0;
    for (int channel = 0; channel < mixingChannels; ++channel) playing += platform::channelPlaying(channel);
    return playing;
}

// Runs in a scratch folder that holds its own base/gfx/menu/main.bmp, with the settings at their defaults.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories("base/gfx/menu");
        writeBmp("base/gfx/menu/main.bmp", 640, 400, Rgb{});
        writeBmp("police.bmp", 640, 400, codedGlyphColour);
        writeWav("menu.wav", 20);
        resetSettings();
        game.menuFont = std::make_unique<MenuFont>("police.bmp");
        // The small text (the main menu's hint, the replay list) draws in black, which leaves no ink.
        writeBmp("small.bmp", 260, 63, Rgb{});
        game.gameFont = std::make_unique<GameFont>("small.bmp", 21);
        game.pacedFrames = false;
        game.headless = false;
        openDisplay();
        platform::soundInit(44100, mixingChannels);
        ASSERT_TRUE(platform::soundAvailable());
        game.menuSound = platform::loadSample("menu.wav");
        ASSERT_NE(game.menuSound, nullptr);
        platform::pumpEvents();
        platform::clearKeys();
    }

    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        platform::clearKeys();
        platform::freeSample(game.menuSound);
        game.menuSound = nullptr;
        platform::soundClose();
        game.menuFont.reset();
        game.gameFont.reset();
        game.skinList.reset();
        game.levelList.reset();
        closeDisplay();
    }

    static void resetSettings() {
        setDefaultSettings();
        game.network = GameState::Network{};
        game.windowed = 0;
        game.displayWidth = 640;
        game.displayHeight = 400;
    }

    ScratchDir dir;
    WorkingFolder inScratch{dir.file("")};
};

}  // namespace menu_test
