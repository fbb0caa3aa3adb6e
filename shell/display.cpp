#include "shell/display.h"

#include "platform/pixel_console.h"
#include "shell/game_state.h"
#include "shell/image.h"

void openDisplay() {
    fillPixelTables();
    if (game.headless) return;
    platform::PixelConsole& console = platform::console();
    console.option("DirectX");
    console.option(game.windowed == 1 ? "windowed output" : "fullscreen output");
    console.open("Kelvo", game.displayWidth, game.displayHeight);
}

void presentFrame(const Image& image) {
    if (game.headless) return;
    platform::console().present(image.bytes.get());
}

void closeDisplay() {
    if (game.headless) return;
    platform::console().close();
}
