#include "match/frame_input.h"

#include "shell/game_state.h"

FrameInput liveFrameInput() {
    FrameInput input;
    input.speedFactor = game.speedFactor;
    if (game.player1) input.actions[input.humanCount++] = readKeys(*game.controls1);
    if (game.player2) input.actions[input.humanCount++] = readKeys(*game.controls2);
    return input;
}
