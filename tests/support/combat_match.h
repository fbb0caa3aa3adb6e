#pragma once

// A tiny match in the GameState for combat tests: a level, its sheets, the match objects and the fighters.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "audio/sound_bank.h"
#include "fighters/arsenal.h"
#include "fighters/bot_squad.h"
#include "fighters/player.h"
#include "fixtures.h"
#include "match/play_match.h"
#include "shell/game_state.h"
#include "shell/kept_fields.h"
#include "shell/image.h"
#include "world/effect_list.h"
#include "world/item_set.h"
#include "world/level_map.h"
#include "world/particles.h"
#include "world/scoreboard.h"

// Level picture of 512 x 384 source pixels: open air above row 200, ground below (level row 600).
inline Rgb openFloor(int, int y) { return y >= 200 ? Rgb{200, 200, 200} : Rgb{0, 0, 0}; }

// Each 20 x 10 frame of the weapons sheet has its own colour, so a drawn frame can be told apart.
inline Rgb weaponFrameColour(int column, int row) {
    return Rgb{static_cast<std::uint8_t>(10 + column * 20), static_cast<std::uint8_t>(40 + row * 40), 1};
}

struct CombatMatchSetup {
    std::function<Rgb(int, int)> level = openFloor;
    bool twoPlayers = false;
    int bots = 0;
    int skill = 2;
};

// Makes the match on construction and puts back whatever the GameState held before on destruction.
class CombatMatch {
public:
    static constexpr int floorRow = 600;

    explicit CombatMatch(const CombatMatchSetup& setup = {}) {
        game.skill = setup.skill;
        game.bloodAmount = 1;
        game.wormsMode = 0;
        game.twoPlayers = setup.twoPlayers ? 1 : 0;
        game.speedFactor = 1.0f;
        game.nextPlayerId = 0;
        game.matchOver = 0;
        game.screen = std::make_unique<Image>(320, 200);
        fillPixelTables();

        const std::string levelPath = dir.file("level.bmp");
        writeBmp(levelPath, 512, 384, setup.level);
        writeBmp(dir.file("items.bmp"), 320, 200, Rgb{90, 90, 90});
        writeBmp(dir.file("weaps.bmp"), 320, 200,
                 [](int x, int y) { return weaponFrameColour(x / 20, y / 10); });
        writeBmp(dir.file("effect.bmp"), 320, 200, Rgb{0, 0, 120});
        writeBmp(dir.file("skin.bmp"), 320, 200, Rgb{30, 160, 30});
        const std::string skin = dir.write("fighter.txt", "alpha\n" + dir.file("skin.bmp") + " jump.wav\n");

        game.levelMap = std::make_unique<LevelMap>(levelPath);
        game.items = std::make_unique<ItemSet>(dir.file("items.bmp"));
        game.items->add(400, 500, itemKind::spawnPoint, 0);
        game.arsenal = std::make_unique<Arsenal>(dir.file("weaps.bmp"));
        game.effects = std::make_unique<EffectList>(dir.file("effect.bmp"));
        game.particles = std::make_unique<Particles>();
        game.soundBank = std::make_unique<SoundBank>();
        game.player1 = std::make_unique<Player>(skin);
        if (setup.twoPlayers) game.player2 = std::make_unique<Player>(skin);
        game.bots = std::make_unique<BotSquad>();
        for (int i = 0; i < setup.bots; ++i) game.bots->addBot(skin);
        game.scoreboard = std::make_unique<Scoreboard>();
    }

    ~CombatMatch() {
        releaseMatchObjects();
        game.screen.reset();
    }

    CombatMatch(const CombatMatch&) = delete;
    CombatMatch& operator=(const CombatMatch&) = delete;

    Player& bot(int index) { return *game.bots->entries[index].player; }

    ScratchDir dir;

private:
    // What the GameState held before: taken first, so that it outlives the match, and put back last.
    KeptFields<&GameState::screen, &GameState::levelMap, &GameState::items, &GameState::arsenal,
               &GameState::effects, &GameState::particles, &GameState::soundBank, &GameState::humans,
               &GameState::bots, &GameState::scoreboard, &GameState::skill, &GameState::bloodAmount,
               &GameState::wormsMode, &GameState::twoPlayers, &GameState::speedFactor, &GameState::nextPlayerId,
               &GameState::matchOver>
        outer;
};

// Puts a fighter at (x, y) with its sheet there too, as its update would leave it.
inline void standAt(Player& fighter, float x, float y) {
    fighter.x = x;
    fighter.y = y;
    fighter.sprite.x = static_cast<int>(x);
    fighter.sprite.y = static_cast<int>(y);
}

inline Projectile& addProjectile(float x, float y, float vx, int kind, int owner) {
    Arsenal& arsenal = *game.arsenal;
    Projectile& q = arsenal.projectiles[arsenal.projectileCount++];
    q = Projectile{x, y, vx, 0.0f, kind, owner};
    return q;
}
