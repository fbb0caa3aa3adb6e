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
#include "shell/game_state.h"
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
        game.scoreboard.reset();
        if (game.bots) game.bots->releaseBots();
        game.bots.reset();
        game.player2.reset();
        game.player1.reset();
        game.soundBank.reset();
        game.particles.reset();
        game.effects.reset();
        game.arsenal.reset();
        game.items.reset();
        game.levelMap.reset();
        game.screen.reset();
        outer.putBack();
    }

    CombatMatch(const CombatMatch&) = delete;
    CombatMatch& operator=(const CombatMatch&) = delete;

    Player& bot(int index) { return *game.bots->entries[index].player; }

    ScratchDir dir;

private:
    // What the GameState held before: taken first, so that it outlives the match.
    struct OuterState {
        OuterState()
            : screen(std::move(game.screen)),
              levelMap(std::move(game.levelMap)),
              items(std::move(game.items)),
              arsenal(std::move(game.arsenal)),
              effects(std::move(game.effects)),
              particles(std::move(game.particles)),
              soundBank(std::move(game.soundBank)),
              player1(std::move(game.player1)),
              player2(std::move(game.player2)),
              bots(std::move(game.bots)),
              scoreboard(std::move(game.scoreboard)),
              skill(game.skill),
              bloodAmount(game.bloodAmount),
              wormsMode(game.wormsMode),
              twoPlayers(game.twoPlayers),
              speedFactor(game.speedFactor),
              nextPlayerId(game.nextPlayerId),
              matchOver(game.matchOver) {}

        void putBack() {
            game.screen = std::move(screen);
            game.levelMap = std::move(levelMap);
            game.items = std::move(items);
            game.arsenal = std::move(arsenal);
            game.effects = std::move(effects);
            game.particles = std::move(particles);
            game.soundBank = std::move(soundBank);
            game.player1 = std::move(player1);
            game.player2 = std::move(player2);
            game.bots = std::move(bots);
            game.scoreboard = std::move(scoreboard);
            game.skill = skill;
            game.bloodAmount = bloodAmount;
            game.wormsMode = wormsMode;
            game.twoPlayers = twoPlayers;
            game.speedFactor = speedFactor;
            game.nextPlayerId = nextPlayerId;
            game.matchOver = matchOver;
        }

        std::unique_ptr<Image> screen;
        std::unique_ptr<LevelMap> levelMap;
        std::unique_ptr<ItemSet> items;
        std::unique_ptr<Arsenal> arsenal;
        std::unique_ptr<EffectList> effects;
        std::unique_ptr<Particles> particles;
        std::unique_ptr<SoundBank> soundBank;
        std::unique_ptr<Player> player1;
        std::unique_ptr<Player> player2;
        std::unique_ptr<BotSquad> bots;
        std::unique_ptr<Scoreboard> scoreboard;
        int skill;
        int bloodAmount;
        int wormsMode;
        int twoPlayers;
        float speedFactor;
        int nextPlayerId;
        int matchOver;
    };

    OuterState outer;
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
