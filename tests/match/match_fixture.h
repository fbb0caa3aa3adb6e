#pragma once

// A match on the tiny base/, without a window: the real set-up, frames run from the keys
// (liveFrameInput), speedFactor held at 1 so that every frame steps by one reference frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "fighters/player.h"
#include "match/frame_input.h"
#include "match/frame_loop.h"
#include "platform/dynamic_error.h"
#include "platform/pixel_console.h"
#include "shell/game_state.h"
#include "support/terrain.h"
#include "tiny_base.h"
#include "tools/sim/headless_match.h"

inline void pushKey(Uint32 type, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

// Runs a match loop while a second thread taps Space until it has returned, as a player leaves the final
// table with a fresh press. A loop still waiting after some seconds is ended by a quit request and fails.
template <class Run>
void tapSpaceUntilReturned(Run&& run) {
    using namespace std::chrono_literals;
    std::atomic<bool> returned = false;
    std::thread player([&] {
        for (int tap = 0; tap < 100 && !returned; ++tap) {
            pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
            std::this_thread::sleep_for(30ms);
            pushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
            std::this_thread::sleep_for(30ms);
        }
        if (returned) return;
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    try {
        run();
    } catch (const platform::QuitRequested&) {
        ADD_FAILURE() << "the final table still waited after many presses of Space";
    }
    returned = true;
    player.join();
}

inline void standAt(Player& fighter, float x, float y) {
    fighter.x = x;
    fighter.y = y;
    fighter.sprite.x = static_cast<int>(x);
    fighter.sprite.y = static_cast<int>(y);
}

// A view pixel of the presented frame: (x, y) of the view whose top-left corner is at (left, top).
inline Rgb viewPixel(const Image& frame, int left, int top, int x, int y) {
    return pixelAt(frame, left + x, top + y);
}

// A pixel of the terrain, as a view shows it where nothing is drawn over it.
inline Rgb levelPixel(int x, int y) { return pixelAt(game.levelMap->picture, x, y); }

// A frame as the game plays it live: none while the match holds (paused, or a player's pad is gone), else
// the keys' and pads' input.
inline void liveFrame(FrameLoop& loop) {
    if (!loop.holdIfPaused()) loop.runFrame(liveFrameInput());
}

class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::pumpEvents();
        platform::clearKeys();
        game.skin1 = 7;
        game.skin2 = 2;
    }

    void TearDown() override {
        match.reset();
        platform::clearKeys();
        game.skill = 2;
        game.twoPlayers = 0;
        game.bloodAmount = 1;
        game.wormsMode = 1;
        game.botSkins.fill(-1);
    }

    FrameLoop& start(int humans, int bots = 0, int skill = 2) {
        HeadlessSettings settings;
        settings.humans = humans;
        settings.bots = bots;
        settings.skill = skill;
        match.reset();
        match = std::make_unique<HeadlessMatch>(settings);
        return *match->loop;
    }

    Player& player1() { return *game.player1; }
    Player& player2() { return *game.player2; }

    TinyBase base;
    HeadlessGame headless;
    std::unique_ptr<HeadlessMatch> match;
};
