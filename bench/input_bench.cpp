#include <benchmark/benchmark.h>

#include <cstdlib>

#include "input/controls.h"
#include "input/input_devices.h"
#include "platform/gamepads.h"
#include "shell/game_state.h"

namespace {

// One human's actions for a frame, read from the keyboard or from a pad (a virtual one, held down).
void BM_ReadHumanActions(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    const bool onPad = state.range(0) == 1;
    const int pad = platform::attachVirtualPad();
    platform::setVirtualPad(pad, pad::dpadRight, true);
    *game.devices = InputDevices{};
    game.devices->follow(1);
    if (!onPad) game.devices->takeKeyboard(0);
    const Controls keys;
    for (auto _ : state) benchmark::DoNotOptimize(game.devices->actions(0, keys));
    state.SetLabel(onPad ? "pad" : "keyboard");
    platform::detachVirtualPad(pad);
}
BENCHMARK(BM_ReadHumanActions)->Arg(0)->Arg(1);

}  // namespace
