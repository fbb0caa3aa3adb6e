// A skin file, made into a fighter as a match does (run from the folder that holds base/, so that its sheet
// can load). Sound stays closed: every sample is a null handle, and a fresh bank each time never fills.
#include <memory>

#include "audio/sound_bank.h"
#include "fighters/player.h"
#include "fuzz/fuzz_input.h"
#include "platform/dynamic_error.h"
#include "shell/game_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    game.soundBank = std::make_unique<SoundBank>();
    try {
        const Player fighter(writeInputFile(data, size));
    } catch (const platform::DynamicError&) {
    }
    return 0;
}
