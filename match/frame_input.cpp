/*
 * Builds a frame's input from the devices as they are at the call; readMatchKeys sets only quit
 * and showKeys, so actions already filled in survive it.
 */
#include "match/frame_input.h"

#include "input/input_devices.h"
#include "platform/key_codes.h"
#include "platform/pixel_console.h"
#include "shell/game_state.h"

FrameInput liveFrameInput() {
    FrameInput input;
    // Carried along because stepMatch writes it back into the game.
    input.speedFactor = game.speedFactor;
    if (game.player1) input.actions[input.humanCount++] = game.devices->actions(0, *game.controls1);
    if (game.player2) input.actions[input.humanCount++] = game.devices->actions(1, *game.controls2);
    readMatchKeys(input);
    return input;
}

void readMatchKeys(FrameInput& input) {
    input.quit = platform::keyDown(vk::escape);
    input.showKeys = platform::keyDown(vk::f1);
}
