#include "shell/background_work.h"

#include "shell/game_state.h"

void runBackgroundWork() {
    // The work may present a frame itself; it does not run again inside.
    static bool running = false;
    if (!game.background.run || running) return;
    running = true;
    game.background.run(game.background.context);
    running = false;
}

BackgroundScope::BackgroundScope(BackgroundWork work) : before(game.background) { game.background = work; }

BackgroundScope::~BackgroundScope() { game.background = before; }
