/*
 * Checks how held keys become a fighter's intents for one frame. Key events are pushed into SDL's
 * queue, and readControls turns them, through the bindings in Controls, into the fighter's control
 * fields, while readKeys gives the set of actions held. Key state lasts from one read to the next,
 * so tests must release or clear keys before an unrelated case.
 */
#include "fighters/player_actions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "fighters/fighter_level.h"
#include "platform/pixel_console.h"

namespace {

// The default bindings' physical keys.
constexpr SDL_Scancode jumpKey = SDL_SCANCODE_KP_8;
constexpr SDL_Scancode leftKey = SDL_SCANCODE_KP_4;
constexpr SDL_Scancode rightKey = SDL_SCANCODE_KP_6;
constexpr SDL_Scancode nextKey = SDL_SCANCODE_HOME;
constexpr SDL_Scancode previousKey = SDL_SCANCODE_END;
constexpr SDL_Scancode fireKey = SDL_SCANCODE_INSERT;

// The event is zeroed and just the scancode names the key, so bindings are tested by physical key.
// SDL copies the event into its queue, so a local one will do.
void sendKey(SDL_Scancode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
}

void press(std::initializer_list<SDL_Scancode> keys) {
    for (SDL_Scancode key : keys) sendKey(key, true);
}

void release(std::initializer_list<SDL_Scancode> keys) {
    for (SDL_Scancode key : keys) sendKey(key, false);
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Takes in events still queued from earlier before clearing; in the other order they could
        // press keys again during the test.
        platform::pumpEvents();
        platform::clearKeys();
        fighter = level.fighterAt(300, level::floorRow);
    }
    void TearDown() override { platform::clearKeys(); }

    // Declared before the fighter so that it is destroyed after it.
    FighterLevel level;
    Controls controls;
    std::unique_ptr<Player> fighter;
};

}  // namespace

TEST_F(ControlsTest, HeldKeysSetTheFramesIntents) {
    struct Case {
        // The key lists live as long as the cases array they are written in; copying a Case would
        // not copy its keys.
        std::initializer_list<SDL_Scancode> held;
        int vertical, direction, firing;
    };
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{jumpKey}, 1, 0, 0},
        {{leftKey}, 0, -1, 0},
        {{rightKey}, 0, +1, 0},
        {{leftKey, rightKey}, 0, +1, 0},  // right wins
        {{fireKey, leftKey, jumpKey}, 1, -1, 1},
    };
    for (const Case& c : cases) {
        platform::clearKeys();
        // Starts from stale intents that the read must replace, with a rise of 7 and a cooldown of
        // 40 that it must leave alone.
        fighter->control = ControlState{7.0f, -1, 1, 0, 1, 40.0f};
        press(c.held);
        readControls(*fighter, controls);
        EXPECT_EQ(fighter->control.vertical, c.vertical);
        EXPECT_EQ(fighter->control.direction, c.direction);
        EXPECT_EQ(fighter->control.firing, c.firing);
        EXPECT_EQ(fighter->control.rise, 7.0f) << "the jump state is not the keys'";
        EXPECT_EQ(fighter->control.teleportCooldown, 40.0f);
    }
}

// The rows are consecutive frames, not separate cases: 1 asks for the next weapon, 2 for the
// previous one, and 3 means a change key is still held after its request was made. It returns to 0
// once both keys are up.
TEST_F(ControlsTest, WeaponChangeKeysActOncePerPress) {
    struct Frame {
        std::initializer_list<SDL_Scancode> down;
        std::initializer_list<SDL_Scancode> up;
        int weaponChange;
    };
    const Frame frames[] = {
        {{nextKey}, {}, 1},    {{}, {}, 3},
        {{}, {}, 3},           {{}, {nextKey}, 0},
        {{nextKey}, {}, 1},    {{previousKey}, {}, 3},  // the other key waits for both to be up
        {{}, {nextKey}, 3},    {{}, {previousKey}, 0},
        {{previousKey}, {}, 2}, {{}, {}, 3},
        {{}, {previousKey}, 0}, {{nextKey, previousKey}, {}, 1},  // together: next wins
    };
    int frameNumber = 0;
    for (const Frame& f : frames) {
        press(f.down);
        release(f.up);
        readControls(*fighter, controls);
        EXPECT_EQ(fighter->control.weaponChange, f.weaponChange) << "frame " << frameNumber;
        ++frameNumber;
    }
}

TEST_F(ControlsTest, HoldingNextWeaponChangesTheWeaponOnce) {
    fighter->inventory.weaponsOwned[4] = 1;
    fighter->inventory.weapon = 0;
    press({nextKey});
    for (int frame = 0; frame < 10; ++frame) {
        readControls(*fighter, controls);
        fighter->update();
    }
    EXPECT_EQ(fighter->inventory.weapon, 4);
    release({nextKey});
    // This read with the key up ends the wait. Without it the release and the new press would fall
    // into one frame.
    readControls(*fighter, controls);
    press({nextKey});
    readControls(*fighter, controls);
    fighter->update();
    // Nothing above weapon 4 is owned, so the next step leads to the empty hand.
    EXPECT_EQ(fighter->inventory.weapon, noWeapon);
}

TEST_F(ControlsTest, OneKeyBoundTwiceDrivesBothMeanings) {
    controls.fire = controls.jump;
    press({jumpKey});
    readControls(*fighter, controls);
    EXPECT_EQ(fighter->control.vertical, 1);
    EXPECT_EQ(fighter->control.firing, 1);
}

// Player one fires with Right Ctrl, player two with Left Ctrl; an old binding without a side fires on either.
TEST_F(ControlsTest, TheTwoCtrlKeysFireApart) {
    Controls one;
    one.fire = vk::rightControl;
    Controls two = playerTwoControls();
    two.fire = vk::leftControl;
    Controls old;
    old.fire = vk::control;
    const struct {
        SDL_Scancode key;
        bool oneFires, twoFires;
    } cases[] = {{SDL_SCANCODE_LCTRL, false, true}, {SDL_SCANCODE_RCTRL, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        press({c.key});
        EXPECT_EQ(readKeys(one).has(Actions::fire), c.oneFires);
        EXPECT_EQ(readKeys(two).has(Actions::fire), c.twoFires);
        EXPECT_TRUE(readKeys(old).has(Actions::fire));
        // Key state carries over to the next case, where a Ctrl key still down would make the
        // wrong player fire.
        release({c.key});
        EXPECT_FALSE(readKeys(old).has(Actions::fire));
    }
}
