/*
 * Checks what computer-controlled fighters decide in one frame, and how the squad that holds them
 * adds, spawns, updates, draws and releases them. The tests build a CombatMatch, which sets up the
 * global game, then place fighters by hand, run the squad and read the bot's fields, where think
 * and watchTarget leave their decisions. Since think uses random numbers, tests that depend on
 * exact moves first call seedDraws, listing the draws in the order think asks for them. Positions
 * are in level pixels, three to each bitmap pixel of the small test levels.
 */
#include "fighters/bot_squad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "shell/random.h"
#include "support/combat_match.h"

namespace {

// One coming draw of the random sequence: random(below) will fall in [low, high].
struct Draw {
    // Must equal the argument think passes to random for this draw, as the same raw number leaves
    // another remainder under another modulus.
    int below;
    int low;
    int high;
};

// The RandomMoves rows show 195 changing nothing and 196 acting, so 196 to 199 trigger a move.
// Both constants hold the same range; their place in the list decides which draw they describe.
constexpr Draw noRandomJump{200, 0, 195};
constexpr Draw noRandomTurn{200, 0, 195};
constexpr Draw exactly(int below, int value) { return Draw{below, value, value}; }

// Seeds the generator so that its next draws are the ones asked for.
void seedDraws(std::initializer_list<Draw> draws) {
    // Plain search by trial: two exact draws out of 200 fit about one seed in 40,000, so the limit
    // leaves ample room.
    for (unsigned seed = 1; seed < 100'000'000; ++seed) {
        std::srand(seed);
        bool fits = true;
        for (const Draw& d : draws) {
            // Relies on the game's random reducing rand() in the same way; otherwise the seed
            // found here would give think different draws.
            const int r = std::rand() % d.below;
            if (r < d.low || r > d.high) {
                fits = false;
                break;
            }
        }
        if (fits) {
            // The search has already consumed this seed's first numbers, so the sequence has to
            // start again for the code under test.
            seedRandom(seed);
            return;
        }
    }
    // ADD_FAILURE marks the test as failed without stopping it, so the caller still runs its own
    // checks.
    ADD_FAILURE() << "no seed gives these draws";
}

// A wall on the left of level columns 333 and up, standing on the floor at row 600.
Rgb wallAndFloor(int x, int y) {
    // Bitmap columns 100 to 110 cover level columns 300 to 332, and bitmap row 200 starts at level
    // row 600.
    const bool wall = x >= 100 && x <= 110;
    return y >= 200 || wall ? Rgb{200, 200, 200} : Rgb{0, 0, 0};
}

// Column 332 / 3 is bitmap column 110, still wall. At 335 the test would read 333, which is open,
// and the bot would meet no wall.
constexpr float besideWall = 334;  // the Left test reads column 332, the wall's last one

// A bot in the open with nobody near it, as left by its last frame.
Player& loneBot(CombatMatch& match, float x = 800, int direction = -1) {
    Player& bot = match.bot(0);
    standAt(bot, x, CombatMatch::floorRow);
    bot.control.direction = direction;
    // Parks player one 300 rows above the bot, far outside the 50-row limit of the firing zone. It
    // needs game.player1, so a test without a human must remove it after this call.
    standAt(*game.player1, 100, 300);
    return bot;
}

// ---- Running, jumping and turning ----

struct RandomMoveCase {
    const char* what;
    int jumpDraw;
    int turnDraw;
    int vertical;
    int direction;
};

class RandomMoves : public testing::TestWithParam<RandomMoveCase> {};

TEST_P(RandomMoves, BotInTheOpenRunsOnAndSometimesJumpsOrTurns) {
    const RandomMoveCase& c = GetParam();
    CombatMatch match({.bots = 1});
    Player& bot = loneBot(match);
    // The jump is drawn before the turn. In the "jump" row 196 then 0 gives vertical 1 and keeps
    // direction -1; in the "turn" row 0 then 196 flips -1 to 1.
    seedDraws({exactly(200, c.jumpDraw), exactly(200, c.turnDraw)});

    game.bots->think(0);

    EXPECT_EQ(bot.control.vertical, c.vertical);
    EXPECT_EQ(bot.control.direction, c.direction);
    EXPECT_EQ(bot.control.firing, 0);
    // A random jump leaves the latch open; the wall tests below show it closing for a jump made at
    // a wall.
    EXPECT_EQ(game.bots->entries[0].jumpLatch, 0);
}

INSTANTIATE_TEST_SUITE_P(Draws, RandomMoves,
                         testing::Values(RandomMoveCase{"neither", 195, 195, 0, -1},
                                         RandomMoveCase{"jump", 196, 0, 1, -1},
                                         RandomMoveCase{"turn", 0, 196, 0, 1},
                                         RandomMoveCase{"both", 199, 199, 1, 1}),
                         [](const testing::TestParamInfo<RandomMoveCase>& info) { return info.param.what; });

TEST(Think, ClearsLastFrameIntentsAndRunsLeftFromStanding) {
    CombatMatch match({.bots = 1});
    Player& bot = loneBot(match, 800, 0);
    // Leftovers of an earlier frame. If think did not reset them, the old jump, shot or weapon
    // change would be carried out again.
    bot.control.vertical = 1;
    bot.control.firing = 1;
    bot.control.weaponChange = 3;
    seedDraws({noRandomJump, noRandomTurn});

    game.bots->think(0);

    EXPECT_EQ(bot.control.direction, -1);
    EXPECT_EQ(bot.control.vertical, 0);
    EXPECT_EQ(bot.control.firing, 0);
    EXPECT_EQ(bot.control.weaponChange, 0);
}

TEST(JumpLatch, WallAheadMakesTheBotJumpOnceUntilTheImpulseIsSpent) {
    CombatMatch match({.level = wallAndFloor, .bots = 1});
    Player& bot = loneBot(match, besideWall);
    // A reference, so the later checks read the squad's current value instead of a copy taken
    // here.
    int& latch = game.bots->entries[0].jumpLatch;

    seedDraws({noRandomJump, noRandomTurn});
    game.bots->think(0);
    EXPECT_EQ(bot.control.vertical, 1);
    EXPECT_EQ(latch, 1);

    // Rising: no new jump, no turn.
    bot.control.rise = 12;
    // The rise is set by hand because think does not move the bot, which still stands at 334
    // facing the wall. With impulse left, the closed latch holds back a second jump.
    seedDraws({noRandomJump, noRandomTurn});
    game.bots->think(0);
    EXPECT_EQ(bot.control.vertical, 0);
    EXPECT_EQ(latch, 1);
    EXPECT_EQ(bot.control.direction, -1);
}

struct SpentJumpCase {
    int turnDraw;  // random(10) once the jump is spent against the wall
    int direction;
};

class SpentJump : public testing::TestWithParam<SpentJumpCase> {};

TEST_P(SpentJump, ReleasesTheLatchAndTurnsFromTheWallFourTimesInTen) {
    CombatMatch match({.level = wallAndFloor, .bots = 1});
    Player& bot = loneBot(match, besideWall);
    int& latch = game.bots->entries[0].jumpLatch;
    // A closed latch with no rise left is the state of a bot whose wall jump has run out.
    latch = 1;
    bot.control.rise = 0;

    // The spent jump is settled before the random moves, so its random(10) comes first. Draws 0 to
    // 5 keep the direction and 6 to 9 turn the bot.
    seedDraws({exactly(10, GetParam().turnDraw), noRandomJump, noRandomTurn});
    game.bots->think(0);

    EXPECT_EQ(latch, 0);
    // Even a bot still facing the wall does not jump in the frame that opens the latch.
    EXPECT_EQ(bot.control.vertical, 0);
    EXPECT_EQ(bot.control.direction, GetParam().direction);

    // Still facing the wall, it tries the jump again on the next frame.
    if (GetParam().direction == -1) {
        // The latch is open now, so no random(10) draw is listed and the wall ahead leads straight
        // to a jump.
        seedDraws({noRandomJump, noRandomTurn});
        game.bots->think(0);
        EXPECT_EQ(bot.control.vertical, 1);
        EXPECT_EQ(latch, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Draws, SpentJump,
                         testing::Values(SpentJumpCase{5, -1}, SpentJumpCase{6, 1}, SpentJumpCase{9, 1},
                                         SpentJumpCase{0, -1}));

TEST(JumpLatch, TurningAtTheWallChecksTheOtherSideInTheSameFrame) {
    // A gap of one bot between two walls: turned right, it meets the right wall at once and jumps.
    auto narrowPit = [](int x, int y) {
        // Open bitmap columns 111 to 119 make a gap of 27 level columns, 333 to 359.
        const bool wall = (x >= 100 && x <= 110) || (x >= 120 && x <= 130);
        return y >= 200 || wall ? Rgb{200, 200, 200} : Rgb{0, 0, 0};
    };
    CombatMatch match({.level = narrowPit, .bots = 1});
    Player& bot = loneBot(match, besideWall);
    game.bots->entries[0].jumpLatch = 1;

    seedDraws({exactly(10, 9), noRandomJump, noRandomTurn});
    game.bots->think(0);

    EXPECT_EQ(bot.control.direction, 1);
    EXPECT_EQ(bot.control.vertical, 1);
    // The latch opened and closed again within one think, so this 1 belongs to the new jump that
    // vertical shows.
    EXPECT_EQ(game.bots->entries[0].jumpLatch, 1);
}

// ---- Targets ----

struct ZoneCase {
    float dx;
    float dy;
    int direction;
    bool fires;
};

class Zones : public testing::TestWithParam<ZoneCase> {};

TEST_P(Zones, FireOnlyAtATargetInTheZoneAhead) {
    const ZoneCase& c = GetParam();
    CombatMatch match({.bots = 1, .skill = 0});
    Player& bot = loneBot(match, 800, c.direction);
    Player& target = *game.player1;
    standAt(target, 800 + c.dx, CombatMatch::floorRow + c.dy);

    // Called directly, so the default run and the random moves of think cannot affect the result
    // and no seeding is needed.
    game.bots->watchTarget(0, target);

    EXPECT_EQ(bot.control.firing, c.fires ? 1 : 0);
    EXPECT_EQ(bot.control.direction, c.direction);
}

// The near limit differs by side: 26 fires to the right where 25 does not, while -6 fires to the
// left where -5 does not. The far limit is just under 250 on both sides, and the height difference
// must stay below 50.
INSTANTIATE_TEST_SUITE_P(Bounds, Zones,
                         testing::Values(ZoneCase{100, 0, 1, true}, ZoneCase{100, 0, -1, false},
                                         ZoneCase{25, 0, 1, false}, ZoneCase{26, 0, 1, true},
                                         ZoneCase{249, 0, 1, true}, ZoneCase{250, 0, 1, false},
                                         ZoneCase{100, 49.5f, 1, true}, ZoneCase{100, 50, 1, false},
                                         ZoneCase{100, -49.5f, 1, true}, ZoneCase{100, -50, 1, false},
                                         ZoneCase{-100, 0, -1, true}, ZoneCase{-100, 0, 1, false},
                                         ZoneCase{-5, 0, -1, false}, ZoneCase{-6, 0, -1, true},
                                         ZoneCase{-249, 0, -1, true}, ZoneCase{-250, 0, -1, false},
                                         ZoneCase{0, 0, -1, false}, ZoneCase{0, 0, 1, false}));

struct StandingStartCase {
    int skill;
    float dx;
    int direction;  // after seeing the target, standing
};

class StandingStart : public testing::TestWithParam<StandingStartCase> {};

// Only a bot without a direction (just respawned) is moved by what it sees, and only at the high skills.
TEST_P(StandingStart, HighSkillBotsRunAwayFromWhatTheySee) {
    const StandingStartCase& c = GetParam();
    CombatMatch match({.bots = 1, .skill = c.skill});
    Player& bot = loneBot(match, 800, 0);
    standAt(*game.player1, 800 + c.dx, CombatMatch::floorRow);

    game.bots->watchTarget(0, *game.player1);

    EXPECT_EQ(bot.control.direction, c.direction);
    // The target is within range, but the bot is either still without a direction or has just
    // turned its back on it.
    EXPECT_EQ(bot.control.firing, 0);
}

INSTANTIATE_TEST_SUITE_P(Skills, StandingStart,
                         testing::Values(StandingStartCase{0, -100, 0}, StandingStartCase{1, -100, 0},
                                         StandingStartCase{2, -100, 1}, StandingStartCase{3, -100, 1},
                                         StandingStartCase{1, 100, 0}, StandingStartCase{2, 100, -1},
                                         StandingStartCase{3, 100, -1}));

TEST(Think, RespawnedBotAtNightmareRunsFromATargetOnItsLeftAndFiresNextFrame) {
    for (const int skill : {1, 3}) {
        CombatMatch match({.bots = 1, .skill = skill});
        Player& bot = match.bot(0);
        standAt(bot, 800, CombatMatch::floorRow);
        bot.control = ControlState{};
        standAt(*game.player1, 700, CombatMatch::floorRow);

        seedDraws({noRandomJump, noRandomTurn});
        game.bots->think(0);
        // At skill 1 the sighting leaves direction 0, and think falls back to running left. At
        // skill 3 watchTarget has already set 1, so the fallback does not apply.
        EXPECT_EQ(bot.control.direction, skill == 3 ? 1 : -1) << "skill " << skill;
        EXPECT_EQ(bot.control.firing, 0);

        seedDraws({noRandomJump, noRandomTurn});
        game.bots->think(0);
        // The target is 100 to the left: the skill 1 bot now faces it and fires, while the skill 3
        // bot faces away.
        EXPECT_EQ(bot.control.firing, skill == 3 ? 0 : 1) << "skill " << skill;
    }
}

TEST(Think, WatchesTheSecondHumanAndTheOtherBots) {
    struct Case {
        bool twoPlayers;
        bool otherBotAhead;
        bool player2Ahead;
        bool fires;
    };
    for (const Case c :
         {Case{false, true, false, true}, Case{true, false, true, true}, Case{true, false, false, false}}) {
        CombatMatch match({.twoPlayers = c.twoPlayers, .bots = 2});
        Player& bot = loneBot(match, 800, 1);
        // 900, 600 is 100 ahead of the bot on the same floor; 100, 300 is behind it and far above,
        // out of the zone.
        standAt(match.bot(1), c.otherBotAhead ? 900 : 100, c.otherBotAhead ? 600 : 300);
        if (c.twoPlayers) standAt(*game.player2, c.player2Ahead ? 900 : 100, c.player2Ahead ? 600 : 300);

        seedDraws({noRandomJump, noRandomTurn});
        game.bots->think(0);

        EXPECT_EQ(bot.control.firing, c.fires ? 1 : 0);
    }
}

TEST(Think, BotsAloneWithoutAHumanWatchEachOther) {
    CombatMatch match({.bots = 2});
    Player& bot = loneBot(match, 800, 1);
    standAt(match.bot(1), 900, 600);
    // Removed only now because loneBot has just placed player one. From here think has to cope
    // with an empty player1.
    game.player1.reset();  // a simulated match of bots only

    seedDraws({noRandomJump, noRandomTurn});
    game.bots->think(0);

    EXPECT_EQ(bot.control.firing, 1);
}

// ---- Weapon choice ----

struct WeaponCase {
    const char* what;
    std::vector<int> owned;  // besides the gun
    // Needs ammoKindCount entries in every row, because the test indexes it that far without
    // checking its size.
    std::vector<int> ammo;
    int before;
    int chosen;
};

class WeaponChoice : public testing::TestWithParam<WeaponCase> {};

TEST_P(WeaponChoice, HoldsTheHighestWeaponItCanFire) {
    const WeaponCase& c = GetParam();
    CombatMatch match({.bots = 1});
    Player& bot = loneBot(match);
    for (const int w : c.owned) bot.inventory.weaponsOwned[w] = 1;
    for (int k = 0; k < ammoKindCount; ++k) bot.inventory.ammo[k] = c.ammo[k];
    bot.inventory.weapon = c.before;

    // Left unseeded: the draws steer movement, and the check reads just the weapon.
    game.bots->think(0);

    EXPECT_EQ(bot.inventory.weapon, c.chosen);
}

// Weapon 8 needs two of ammo kind 3. Weapon 9 needs four of kind 4, so with three the choice drops
// to weapon 6. When nothing can be fired, the hand keeps what it held, be it the gun or noWeapon.
// The labels become test names, so they use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Inventories, WeaponChoice,
    testing::Values(WeaponCase{"gun_after_spawn", {}, {50, 0, 0, 0, 0}, noWeapon, 0},
                    WeaponCase{"one_rocket_is_not_a_shot", {8}, {50, 0, 0, 1, 0}, 0, 0},
                    WeaponCase{"two_rockets_are", {8}, {50, 0, 0, 2, 0}, 0, 8},
                    WeaponCase{"empty_gun_stays_in_hand", {}, {0, 0, 0, 0, 0}, 0, 0},
                    WeaponCase{
                        "nothing_to_fire_keeps_the_empty_hand", {}, {0, 0, 0, 0, 0}, noWeapon, noWeapon},
                    WeaponCase{"lazer_needs_four_rails", {6, 9}, {0, 0, 0, 0, 3}, 0, 6},
                    WeaponCase{"lazer_with_four", {6, 9}, {0, 0, 0, 0, 4}, 0, 9},
                    WeaponCase{"ammo_without_the_weapon", {}, {50, 0, 0, 9, 9}, 0, 0}),
    [](const testing::TestParamInfo<WeaponCase>& info) { return info.param.what; });

// ---- The squad ----

TEST(Squad, AddBotGivesIdsAfterTheHumansAndHoldsTwentyAtMost) {
    CombatMatch match({.twoPlayers = true});
    const std::string skin = match.dir.file("fighter.txt");
    // One call more than fits; the extra bot must be turned down without disturbing the others.
    for (int i = 0; i < BotSquad::capacity + 1; ++i) game.bots->addBot(skin);

    ASSERT_EQ(game.bots->count, BotSquad::capacity);
    for (int j = 0; j < BotSquad::capacity; ++j) EXPECT_EQ(match.bot(j).id, j + 2);

    game.bots->releaseBots();
    EXPECT_EQ(game.bots->count, 0);
    EXPECT_EQ(game.bots->entries[0].player, nullptr);
}

TEST(Squad, StartBotsSpawnsEveryBotRunningLeftWithTheLatchOpen) {
    CombatMatch match({.bots = 2});
    for (int j = 0; j < 2; ++j) {
        // Position, health and latch all start wrong, so the checks below pass only if startBots
        // sets them.
        standAt(match.bot(j), 900, 300);
        match.bot(j).inventory.health = 7;
        game.bots->entries[j].jumpLatch = 1;
    }

    game.bots->startBots();

    for (int j = 0; j < 2; ++j) {
        EXPECT_FLOAT_EQ(match.bot(j).x, 400.0f);
        EXPECT_FLOAT_EQ(match.bot(j).y, static_cast<float>(CombatMatch::floorRow));
        EXPECT_EQ(match.bot(j).inventory.health, 100);
        EXPECT_EQ(match.bot(j).control.direction, -1);
        EXPECT_EQ(game.bots->entries[j].jumpLatch, 0);
    }
}

TEST(Squad, UpdateBotsDecidesMovesAndAppliesHits) {
    CombatMatch match({.bots = 2});
    game.bloodAmount = 0;
    game.bots->startBots();
    Player& hit = match.bot(0);
    Player& shooter = match.bot(1);
    standAt(hit, 800, CombatMatch::floorRow);
    standAt(shooter, 1000, CombatMatch::floorRow);
    // Lies 5 columns right of the first bot's x and 10 rows above its feet, so it hits that bot
    // and takes 10 of its 100 health.
    addProjectile(805, 590, 0, 0, 9);

    game.bots->updateBots();

    EXPECT_EQ(hit.inventory.health, 90);
    EXPECT_EQ(hit.inventory.weapon, 0);
    // The shooter saw the other bot on its left, ran towards it and fired.
    EXPECT_EQ(shooter.inventory.ammo[0], 49);
    // The projectile placed above is used up by its hit, so the one left is the shooter's. The
    // first bot runs left with the shooter behind it and adds none.
    ASSERT_EQ(game.arsenal->projectileCount, 1);
    EXPECT_EQ(game.arsenal->projectiles[0].owner, shooter.id);
    EXPECT_NE(hit.x, 800.0f);
}

TEST(Squad, BotWithNoShellsNeverFires) {
    CombatMatch match({.bots = 2});
    game.bots->startBots();
    standAt(match.bot(0), 800, CombatMatch::floorRow);
    standAt(match.bot(1), 1000, CombatMatch::floorRow);
    for (int j = 0; j < 2; ++j) {
        // From these same places the second bot fires in its first frame when it has shells, so
        // the empty ammo is what holds it back here.
        match.bot(j).inventory.ammo[0] = 0;
        match.bot(j).inventory.weapon = 0;
    }

    for (int frame = 0; frame < 30; ++frame) game.bots->updateBots();

    EXPECT_EQ(game.arsenal->projectileCount, 0);
    EXPECT_EQ(match.bot(1).inventory.weapon, 0);
}

TEST(Squad, DrawBotsDrawsEveryBotAtTheCamera) {
    CombatMatch match({.bots = 2});
    game.levelMap->setCamera(400, 400);
    // With the camera at 400, 400 this is screen 100, 50. The x is the left edge and the y the row
    // just below the feet, so the picture fills columns 100 to 124 and rows 10 to 49.
    standAt(match.bot(0), 500, 450);
    standAt(match.bot(1), 600, 550);

    game.bots->drawBots();

    // The screen holds three bytes a pixel and 320 pixels a row; the middle byte is green.
    auto green = [](int x, int y) { return game.screen->bytes[(y * 320 + x) * 3 + 1]; };
    EXPECT_EQ(green(100, 10), 160);
    EXPECT_EQ(green(124, 49), 160);
    EXPECT_EQ(green(125, 49), 0);
    EXPECT_EQ(green(200, 149), 160);
}

}  // namespace
