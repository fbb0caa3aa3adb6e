/*
 * Shows made-up pictures on the display and reads them back to compare every byte, then checks the
 * keys that switch full screen and the timer. The display tests work through the global game
 * settings: size, scaling and window mode are set first, openDisplay() takes them up,
 * presentFrame() shows an image, and the console reports what is shown. Because these settings
 * outlive a test, some are put back at the end.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/pixel_console.h"
#include "platform/timer.h"
#include "shell/display.h"
#include "shell/game_state.h"
#include "shell/image.h"

namespace {

Image pattern(int width, int height) {
    Image image(width, height);
    // Neighbouring bytes differ, starting 0, 7, 14, 22, so a picture shifted by a pixel or with
    // its colour channels swapped does not compare equal.
    for (std::size_t i = 0; i < image.byteCount(); ++i) image.bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 3);
    return image;
}

void expectShown(const Image& image) {
    const std::vector<std::uint8_t> shown = platform::console().readBack();
    // The sizes must agree first, because memcmp reads that many bytes from both.
    ASSERT_EQ(shown.size(), image.byteCount());
    EXPECT_EQ(0, std::memcmp(shown.data(), image.bytes.get(), shown.size()));
}

}  // namespace

TEST(Display, PresentsAFrameExactlyInWindowAndFullScreenAtEitherScaling) {
    for (platform::Scaling scaling : {platform::Scaling::whole, platform::Scaling::fill}) {
        game.scaling = scaling;
        for (int windowed : {1, 0}) {
            game.windowed = windowed;
            for (auto [width, height] : {std::pair{320, 200}, {640, 400}}) {
                game.displayWidth = width;
                game.displayHeight = height;
                openDisplay();
                EXPECT_EQ(platform::console().width(), width);
                EXPECT_EQ(platform::console().fullscreen(), windowed == 0);
                const Image frame = pattern(width, height);
                presentFrame(frame);
                expectShown(frame);
                closeDisplay();
            }
        }
    }
    game.scaling.reset();
}

TEST(Display, ReopensManyTimesAndFillsThePixelTables) {
    game.windowed = 1;
    // Cleared so that the value checked at the end can only come from the openings below.
    game.tables.rowStart320.fill(0);
    for (int round = 0; round < 20; ++round) {
        game.displayWidth = round % 2 ? 320 : 640;
        game.displayHeight = round % 2 ? 200 : 400;
        openDisplay();
        presentFrame(pattern(game.displayWidth, game.displayHeight));
        closeDisplay();
    }
    EXPECT_FALSE(platform::console().readBack().size());
    // The last row of a 320 by 200 picture starts at 320 * 199 = 63680.
    EXPECT_EQ(game.tables.rowStart320[199], 320 * 199);
}

TEST(Display, WithoutAnAcceleratedRendererFramesGoThroughTheWindowSurface) {
    game.windowed = 1;
    openDisplay();
    EXPECT_TRUE(platform::console().presentsThroughSurface());
    closeDisplay();
}

TEST(Display, F11AndAltEnterSwitchFullScreenAndTheSettingFollows) {
    struct Case {
        SDL_Scancode key;
        Uint16 modifiers;
        bool switches;
    };
    const Case cases[] = {
        {SDL_SCANCODE_F11, KMOD_NONE, true},       {SDL_SCANCODE_RETURN, KMOD_LALT, true},
        {SDL_SCANCODE_KP_ENTER, KMOD_RALT, true},  {SDL_SCANCODE_RETURN, KMOD_NONE, false},
        {SDL_SCANCODE_F10, KMOD_NONE, false},
    };
    game.windowed = 1;
    game.displayWidth = 640;
    game.displayHeight = 400;
    openDisplay();
    // Keys left from before would be read below as if these cases had pressed them.
    platform::clearKeys();
    const Image frame = pattern(640, 400);
    for (const Case& c : cases) {
        const bool before = platform::console().fullscreen();
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = c.key;
        event.key.keysym.mod = c.modifiers;
        SDL_PushEvent(&event);
        platform::pumpEvents();
        // With switches true the mode must be the opposite of before, otherwise the same.
        EXPECT_EQ(platform::console().fullscreen(), before != c.switches) << SDL_GetScancodeName(c.key);
        // Presented again before the checks, so both the setting and the picture are looked at
        // after the switch.
        presentFrame(frame);
        EXPECT_EQ(game.windowed, platform::console().fullscreen() ? 0 : 1);
        expectShown(frame);
    }
    // The switches are no key presses for the game; the other keys are.
    EXPECT_EQ(platform::console().readKey(), 0x0D);
    // The two codes come in the order of the two cases that switch nothing, plain Return and then
    // F10.
    EXPECT_EQ(platform::console().readKey(), 0x79);
    EXPECT_FALSE(platform::console().keyWaiting());
    closeDisplay();
    platform::clearKeys();
    game.windowed = 0;
}

TEST(Timer, CountsFromStartAndFromTheValueSet) {
    platform::Timer timer;
    timer.start();
    platform::sleepSeconds(0.02);
    EXPECT_GT(timer.time(), 0.0);
    // Set moves the clock forward and back; five seconds between the values leave room for a slow machine.
    timer.set(5.0);
    EXPECT_GE(timer.time(), 5.0);
    timer.set(0.0);
    EXPECT_LT(timer.time(), 5.0);
    timer.stop();
    const double frozen = timer.time();
    platform::sleepSeconds(0.01);
    // Exact equality is right here: a stopped timer must return the same value however much time
    // has passed.
    EXPECT_EQ(timer.time(), frozen);
}
