// A hand-edited settings file, read over the lists of base/ (run from the folder that holds it). Whatever it
// leaves in the game state must be written out as a file that reads back with no line refused, unchanged.
#include <cstdlib>
#include <memory>
#include <string_view>

#include "input/controls.h"
#include "settings/settings_file.h"
#include "shell/game_state.h"
#include "shell/name_list.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game.skinList = std::make_unique<NameList>("base/skins/skins.txt", 50, 80);
    game.levelList = std::make_unique<NameList>("base/maps/maps.txt", 100, 100);
    game.controls1 = std::make_unique<Controls>();
    game.controls2 = std::make_unique<Controls>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    applySettingsText(text, "fuzzed.ini");
    const std::string written = settingsText();
    if (applySettingsText(written, "written.ini").refused != 0) std::abort();
    if (settingsText() != written) std::abort();
    return 0;
}
