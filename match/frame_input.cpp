#include "match/frame_input.h"

#include "input/input_devices.h"
#include "shell/game_state.h"

FrameInput liveFrameInput() {
    FrameInput input;
    input.speedFactor = game.speedFactor;
    if (game.player1) input.actions[input.humanCount++] = game.devices->actions(0, *game.controls1);
    if (game.player2) input.actions[input.humanCount++] = game.devices->actions(1, *game.controls2);
    return input;
}
