// A menu screen as the desktop game draws it at scale 1, against a frame read out of the browser's canvas:
// the backdrop scrolls, so every position it takes is drawn and the canvas must equal one of them exactly.
//   kelvo-menu-match main CAPTURE      the main menu of a first run
//   kelvo-menu-match options CAPTURE   the options of a first run with blood disabled and whole scaling, in a window
// (run from the folder that holds base/).
// CAPTURE holds 640 x 400 pixels, red, green and blue, top row first. Exit status 0 when one position
// matches to the pixel, 1 otherwise (with the closest position and how many pixels differ), 2 on bad input.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "frontend/main_menu.h"
#include "frontend/menu_font.h"
#include "frontend/options_menu.h"
#include "platform/dynamic_error.h"
#include "shell/game_state.h"
#include "world/game_font.h"

namespace {

constexpr int scrollStep = 3;

long differingPixels(const Image& canvas, const std::vector<unsigned char>& capture) {
    long differing = 0;
    const unsigned char* frame = canvas.bytes.get();  // blue, green, red
    for (std::size_t i = 0; i < capture.size(); i += 3) {
        if (frame[i] != capture[i + 2] || frame[i + 1] != capture[i + 1] || frame[i + 2] != capture[i]) ++differing;
    }
    return differing;
}

// The closest of every backdrop position; prints it and returns how many pixels differ there.
template <class Screen>
long closestPosition(Screen& screen, const std::vector<unsigned char>& capture) {
    long fewest = -1;
    int closest = 0;
    for (int scroll = 0; scroll < MenuScreen::width; scroll += scrollStep) {
        screen.frame.scroll = scroll;
        screen.frame.drawBackdrop();
        screen.drawEntries();
        const long differing = differingPixels(screen.frame.canvas, capture);
        if (fewest < 0 || differing < fewest) {
            fewest = differing;
            closest = scroll;
        }
    }
    std::printf("closest backdrop position %d: %ld pixels differ\n", closest, fewest);
    return fewest;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string screen = argc == 3 ? argv[1] : "";
    if (screen != "main" && screen != "options") {
        std::fputs("usage: kelvo-menu-match main|options CAPTURE\n", stderr);
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    const std::vector<unsigned char> capture{std::istreambuf_iterator<char>(file), {}};
    constexpr std::size_t frameBytes = 3u * MenuScreen::width * MenuScreen::height;
    if (capture.size() != frameBytes) {
        std::fprintf(stderr, "kelvo-menu-match: %s holds %zu bytes, not %zu\n", argv[2], capture.size(), frameBytes);
        return 2;
    }
    try {
        game.headless = true;
        game.menuFont = std::make_unique<MenuFont>("base/gfx/menu/police.bmp");
        game.gameFont = std::make_unique<GameFont>("base/gfx/police.bmp", 21);
        if (screen == "main") {
            MainMenu menu;
            return closestPosition(menu, capture) == 0 ? 0 : 1;
        }
        setDefaultSettings();
        game.bloodAmount = 0;
        game.scaling = platform::Scaling::whole;
        game.windowed = 1;
        OptionsMenu options;
        return closestPosition(options, capture) == 0 ? 0 : 1;
    } catch (const platform::DynamicError& error) {
        platform::printError(error);
        return 2;
    }
}
