#include "shell/display.h"

#include "platform/pixel_console.h"
#include "shell/background_work.h"
#include "shell/game_state.h"
#include "shell/image.h"

namespace {

// The menus' frame, the largest the game shows: a screen's default scaling is judged by it.
constexpr int menuWidth = 640;
constexpr int menuHeight = 400;

}  // namespace

platform::Scaling shownScaling() {
    if (game.scaling) return *game.scaling;
    if (game.headless) return platform::Scaling::whole;
    return platform::console().defaultScaling(menuWidth, menuHeight);
}

void chooseScaling(platform::Scaling scaling) {
    game.scaling = scaling;
    if (!game.headless) platform::console().setScaling(scaling);
}

void openDisplay() {
    fillPixelTables();
    if (game.headless) return;
    platform::PixelConsole& console = platform::console();
    console.option("DirectX");
    console.option(game.windowed == 1 ? "windowed output" : "fullscreen output");
    console.setScaling(shownScaling());
    console.open("Kelvo", game.displayWidth, game.displayHeight);
}

void presentFrame(const Image& image) {
    runBackgroundWork();
    if (game.headless) return;
    platform::PixelConsole& console = platform::console();
    console.present(image.bytes.get());
    // F11 and Alt+Enter may have switched the mode; the options setting follows the screen.
    game.windowed = console.fullscreen() ? 0 : 1;
}

void closeDisplay() {
    if (game.headless) return;
    platform::console().close();
}
