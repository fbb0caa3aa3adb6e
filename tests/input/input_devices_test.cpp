/*
 * Plugs in and pulls out virtual pads, pushes key events, and checks which human holds which pad
 * and what actions each human gets from it. The assignment lives in game.devices and changes when
 * follow() is called with the number of humans playing, so the tests call it after plugging or
 * unplugging and before looking at the new holders. Humans are numbered 0 and 1, and actions()
 * reads whichever device a human is on. The last tests pass those actions on to a real fighter, to
 * show that a pad and the keyboard move it alike.
 */
#include "input/input_devices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

#include "fighters/fighter_level.h"
#include "fighters/player_actions.h"
#include "support/virtual_pad.h"

namespace {

// The event goes through SDL's own queue and is pumped at once, so the key counts as changed by
// the next read of the actions.
void sendKey(SDL_Scancode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
    platform::pumpEvents();
}

// Devices and held keys belong to the whole process, so both are cleared before and after each
// test. The pads declared in a test body are already destroyed when TearDown runs.
class InputDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetDevices();
        platform::clearKeys();
    }
    void TearDown() override {
        platform::clearKeys();
        resetDevices();
    }

    InputDevices& devices() { return *game.devices; }
    // The human's number, 0 or 1, or -1 for a pad that nobody holds.
    int holder(const VirtualPad& pad) { return devices().holderOf(pad.id); }

    // The default keys. The tests pass this one set for either human, so what tells two humans
    // apart is the device they are on and not their keys.
    Controls keys;
};

}  // namespace

TEST_F(InputDevicesTest, PlayerOneTakesTheFirstPadAndPlayerTwoTheSecond) {
    VirtualPad first;
    devices().follow(1);
    EXPECT_EQ(holder(first), 0);
    EXPECT_TRUE(devices().humans[0].usesPad);
    EXPECT_FALSE(devices().humans[1].usesPad);
    VirtualPad second;
    VirtualPad third;
    // Two new pads are met in one call. Human 0 already holds a pad, so human 1 takes one and the
    // third stays free.
    devices().follow(1);
    EXPECT_EQ(holder(second), 1) << "player two takes the second pad even before a two-player match";
    EXPECT_EQ(holder(third), -1);
    // A pad already seen is not handed round again.
    devices().takeKeyboard(0);
    devices().follow(2);
    EXPECT_EQ(holder(first), -1);
    EXPECT_FALSE(devices().humans[0].usesPad);
}

TEST_F(InputDevicesTest, APulledOutPadLeavesItsHumanWaitingUntilAnyPadIsPluggedIn) {
    auto first = std::make_unique<VirtualPad>();
    VirtualPad second;
    devices().follow(2);
    // The held button shows that this pad really drives player two, so that the empty actions
    // further down can only come from its loss.
    second.hold(pad::dpadRight);
    ASSERT_TRUE(devices().actions(1, keys).has(Actions::right));

    second.unplug();
    devices().follow(2);
    EXPECT_TRUE(devices().padMissing(1));
    EXPECT_FALSE(devices().padMissing(0));
    EXPECT_EQ(devices().actions(1, keys), Actions{}) << "a waiting human does nothing, keys or not";

    VirtualPad replacement;
    devices().follow(2);
    EXPECT_FALSE(devices().padMissing(1));
    EXPECT_EQ(holder(replacement), 1) << "the waiting player two, not player one, who holds a pad";
    replacement.hold(pad::dpadLeft);
    EXPECT_TRUE(devices().actions(1, keys).has(Actions::left));
}

TEST_F(InputDevicesTest, WhoTakesANewPad) {
    struct Case {
        const char* what;
        bool oneUsesPad, twoUsesPad;  // before: each on a pad that is then pulled out, or on the keyboard
        int humansPlaying;
        // The number of the human who should hold the newcomer.
        int taker;
    };
    const Case cases[] = {
        {"both on keys", false, false, 2, 0},
        {"player two waits in play", false, true, 2, 1},
        {"player two waits, not in play", false, true, 1, 0},  // and the newcomer is another model
        {"both wait: player one first", true, true, 2, 0},
        {"player one waits", true, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetDevices();
        {
            // Both pads are unplugged at the end of this block, when their destructors run. A
            // human sent to the keyboard has given its pad back before that, so the loss leaves
            // only the other one waiting. In the second case human 0 is on keys, human 1 loses its
            // pad, and the newcomer goes to 1.
            VirtualPad a;
            VirtualPad b;
            devices().follow(2);
            if (!c.oneUsesPad) devices().takeKeyboard(0);
            if (!c.twoUsesPad) devices().takeKeyboard(1);
        }
        // This call comes while no pad is plugged in, so that the losses are noticed before the
        // newcomer arrives.
        devices().follow(c.humansPlaying);
        // A name of its own keeps the rule for a remembered model out of these cases, which are
        // about the usual order.
        VirtualPad newcomer("another model");
        devices().follow(c.humansPlaying);
        EXPECT_EQ(holder(newcomer), c.taker);
    }
}

TEST_F(InputDevicesTest, APadOfTheModelAHumanHeldGoesBackToThatHuman) {
    {
        VirtualPad one("first model");
        VirtualPad two("second model");
        devices().follow(2);
        ASSERT_EQ(holder(two), 1);
    }
    devices().follow(2);
    ASSERT_TRUE(devices().padMissing(0));
    ASSERT_TRUE(devices().padMissing(1));
    // With both humans waiting, a pad of an unknown model would go to player one. This one goes to
    // player two, so the model counts before the order.
    VirtualPad back("second model");
    devices().follow(2);
    EXPECT_EQ(holder(back), 1);
    EXPECT_TRUE(devices().padMissing(0));
}

TEST_F(InputDevicesTest, APlayerOnTheKeyboardTakesThePadModelRememberedFromTheLastRun) {
    platform::PadGuid remembered{};
    {
        // No follow() runs while this pad is plugged in, so nobody takes it and only its GUID is
        // kept.
        VirtualPad old("remembered model");
        remembered = platform::padGuid(old.id);
    }
    devices().humans[1].padGuid = remembered;  // as the settings file gives it at start-up
    ASSERT_FALSE(devices().humans[1].usesPad);
    VirtualPad other("another model");
    devices().follow(1);
    EXPECT_EQ(holder(other), 0) << "any other pad goes by the usual order";
    VirtualPad again("remembered model");
    devices().follow(1);
    EXPECT_EQ(holder(again), 1);
    EXPECT_TRUE(devices().humans[1].usesPad);
}

TEST_F(InputDevicesTest, APadHeldByOneHumanIsNotTakenByTheOther) {
    VirtualPad first;
    devices().follow(1);
    // A refused takePad() changes nothing: player two stays on the keyboard and player one keeps
    // the pad. Once player one has moved to the keyboard the same call succeeds, with no follow()
    // in between.
    EXPECT_FALSE(devices().takePad(1, first.id));
    EXPECT_FALSE(devices().humans[1].usesPad);
    EXPECT_EQ(holder(first), 0);
    devices().takeKeyboard(0);
    EXPECT_TRUE(devices().takePad(1, first.id));
    EXPECT_EQ(holder(first), 1);
}

TEST_F(InputDevicesTest, TwoPadsAndTheKeyboardEachDriveOnlyTheirOwn) {
    VirtualPad first;
    VirtualPad second;
    VirtualPad spare;
    devices().follow(2);
    devices().takeKeyboard(1);  // player two plays on the keyboard; the second pad is left over
    first.hold(pad::dpadRight);
    second.hold(pad::a);
    spare.hold(pad::x);
    // Keypad 4 is the default key for left. Both humans are read with the same keys, so left may
    // show up for player two alone, and player one's result must be right and nothing else.
    sendKey(SDL_SCANCODE_KP_4, true);
    const Actions one = devices().actions(0, keys);
    const Actions two = devices().actions(1, keys);
    EXPECT_EQ(one.bits, Actions::right);
    EXPECT_EQ(two.bits, Actions::left);
    // The second pad still holds its jump button here, which must not turn up among the keys.
    EXPECT_FALSE(readKeys(keys).has(Actions::jump));
}

TEST_F(InputDevicesTest, TheStickRunsOnlyBeyondTheDeadZone) {
    struct Case {
        int control;
        int amount;
        // The whole set of bits is compared, so an extra action fails a case just as a lacking one
        // does.
        std::uint8_t bits;
    };
    const Case cases[] = {
        {pad::leftStickLeft, 3000, 0},
        {pad::leftStickLeft, pad::deadZone - 500, 0},
        {pad::leftStickLeft, pad::deadZone + 500, Actions::left},
        {pad::leftStickRight, 32767, Actions::right},
        {pad::leftStickUp, 32767, 0},  // jump is A or the d-pad, never the stick
        {pad::rightStickRight, 32767, 0},
        {pad::rightTrigger, pad::deadZone - 500, 0},
        {pad::rightTrigger, 20000, Actions::fire},
    };
    VirtualPad pad;
    devices().follow(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::padControlName(c.control) + " at " + std::to_string(c.amount));
        pad.move(c.control, c.amount);
        EXPECT_EQ(devices().actions(0, keys).bits, c.bits);
        // The control goes back to rest, so that the bits of the next case come from its own
        // control alone.
        pad.move(c.control, 0);
    }
}

TEST_F(InputDevicesTest, DefaultPadControlsFillEachAction) {
    const std::pair<int, Actions::Bit> defaults[] = {
        {pad::a, Actions::jump},          {pad::dpadUp, Actions::jump},
        {pad::dpadLeft, Actions::left},   {pad::leftStickLeft, Actions::left},
        {pad::dpadRight, Actions::right}, {pad::leftStickRight, Actions::right},
        {pad::rightShoulder, Actions::weaponUp}, {pad::leftShoulder, Actions::weaponDown},
        {pad::rightTrigger, Actions::fire},      {pad::x, Actions::fire},
    };
    VirtualPad pad;
    devices().follow(1);
    for (const auto& [control, action] : defaults) {
        SCOPED_TRACE(platform::padControlName(control));
        pad.hold(control);
        EXPECT_EQ(devices().actions(0, keys).bits, action);
        pad.release(control);
    }
    // These controls are bound to nothing by default. The name before :: is looked up among
    // namespaces and types only, so the local variable pad does not hide the namespace pad.
    for (int control : {pad::b, pad::y, pad::start, pad::dpadDown, pad::leftTrigger}) {
        pad.hold(control);
        EXPECT_EQ(devices().actions(0, keys), Actions{}) << platform::padControlName(control);
        pad.release(control);
    }
}

namespace {

// What a fighter did in one frame.
struct Step {
    float x, y;
    int weapon, weaponChange;
    // Positions are compared exactly, with no tolerance: two runs given the same actions must
    // compute the same floats.
    bool operator==(const Step&) const = default;
};

// Each action's key (the default keys) and the pad control that does the same.
struct Equal {
    Actions::Bit action;
    SDL_Scancode key;
    int control;
};

// Plays one script of held actions through a device and records the fighter after each frame. The
// callback decides the device: it presses or releases an entry's key or its pad control, so two
// runs differ in nothing else.
class SameTraceTest : public InputDevicesTest {
protected:
    // The fighter's steps through frames of held actions, each frame's actions read from the device.
    template <class Hold>
    std::vector<Step> trace(const std::vector<std::uint8_t>& frames, int human, Hold&& hold) {
        // The same seed for each run, so that anything drawn from std::rand() comes out alike for
        // keys and pad.
        std::srand(7);
        std::unique_ptr<Player> fighter = level.fighterAt(300, level::floorRow);
        // With every weapon owned and weapon 0 in hand, both runs start alike and a weapon change
        // has somewhere to go.
        fighter->inventory.weaponsOwned.fill(1);
        fighter->inventory.weapon = 0;
        std::vector<Step> steps;
        for (std::uint8_t bits : frames) {
            // The callback is told the state of every action in every frame, changed or not, so it
            // must put up with repeats. The device has to be set before actions() reads it, and
            // the step is recorded after update() has moved the fighter.
            for (const Equal& e : equals) hold(e, (bits & e.action) != 0);
            applyActions(*fighter, devices().actions(human, keys));
            fighter->update();
            steps.push_back({fighter->x, fighter->y, fighter->inventory.weapon, fighter->control.weaponChange});
        }
        // Everything is let go, so that no key or button is still down when the next run begins.
        for (const Equal& e : equals) hold(e, false);
        return steps;
    }

    static constexpr Equal equals[] = {
        {Actions::jump, SDL_SCANCODE_KP_8, pad::a},
        {Actions::left, SDL_SCANCODE_KP_4, pad::dpadLeft},
        {Actions::right, SDL_SCANCODE_KP_6, pad::dpadRight},
        {Actions::weaponUp, SDL_SCANCODE_HOME, pad::rightShoulder},
        {Actions::weaponDown, SDL_SCANCODE_END, pad::leftShoulder},
        {Actions::fire, SDL_SCANCODE_INSERT, pad::rightTrigger},
    };
    FighterLevel level;
};

}  // namespace

TEST_F(SameTraceTest, PadButtonsMoveAFighterExactlyAsTheEqualKeys) {
    using A = Actions;
    // The checks at the end rely on these frame numbers: 0 to 19 run right, 20 adds the jump, 21
    // to 35 hold right and left, 36 to 41 change weapons, 42 to 66 run left and fire, with jump
    // held for the first five, and 67 to 96 hold nothing.
    std::vector<std::uint8_t> frames;
    for (int i = 0; i < 20; ++i) frames.push_back(A::right);
    frames.push_back(A::right | A::jump);
    for (int i = 0; i < 15; ++i) frames.push_back(A::right | A::left);  // right beats left
    for (int bits : std::initializer_list<int>{A::weaponUp, A::weaponUp, 0, A::weaponDown,
                                               A::weaponUp | A::weaponDown, 0}) {
        frames.push_back(static_cast<std::uint8_t>(bits));
    }
    for (int i = 0; i < 25; ++i) frames.push_back(static_cast<std::uint8_t>(A::left | A::fire | (i < 5 ? A::jump : 0)));
    for (int i = 0; i < 30; ++i) frames.push_back(0);

    // A key goes down and up as a keyboard reports it: once per change.
    std::set<SDL_Scancode> held;
    // This run comes before any pad is plugged in, so human 1 is on the keyboard. Right is held
    // from frame 0 to 35 and so sends one key down at frame 0 and one key up at frame 36.
    const std::vector<Step> byKeys = trace(frames, 1, [&](const Equal& e, bool down) {
        if (down == held.contains(e.key)) return;
        if (down) {
            held.insert(e.key);
        } else {
            held.erase(e.key);
        }
        sendKey(e.key, down);
    });
    VirtualPad pad;
    devices().follow(1);
    const std::vector<Step> byPad =
        trace(frames, 0, [&](const Equal& e, bool down) { down ? pad.hold(e.control) : pad.release(e.control); });
    ASSERT_EQ(byPad.size(), byKeys.size());
    // The first differing frame ends the test, since the frames after it would mostly differ as a
    // result.
    for (std::size_t i = 0; i < byKeys.size(); ++i) ASSERT_EQ(byPad[i], byKeys[i]) << "frame " << i;
    // The trace shows running both ways, a jump and weapon changes.
    EXPECT_GT(byKeys[35].x, byKeys[0].x);
    EXPECT_LT(byKeys.back().x, byKeys[35].x);
    // The jump is pressed at frame 20. Five frames later the fighter is in the air, and a smaller
    // y is higher up.
    EXPECT_LT(byKeys[25].y, byKeys[0].y);
    EXPECT_NE(byKeys[37].weapon, byKeys[35].weapon);
}

TEST_F(SameTraceTest, AShoulderButtonChangesTheWeaponOncePerPress) {
    VirtualPad pad;
    devices().follow(1);
    struct Frame {
        std::initializer_list<int> down;
        std::initializer_list<int> up;
        // 1 asks for the next weapon and 2 for the previous one. 3 waits for the buttons to be let
        // go, and 0 means both are up, so that a new press counts.
        int weaponChange;
    };
    const Frame frames[] = {
        {{pad::rightShoulder}, {}, 1},  {{}, {}, 3},
        {{}, {}, 3},                    {{}, {pad::rightShoulder}, 0},
        {{pad::rightShoulder}, {}, 1},  {{pad::leftShoulder}, {}, 3},  // the other waits for both to be up
        {{}, {pad::rightShoulder}, 3},  {{}, {pad::leftShoulder}, 0},
        {{pad::leftShoulder}, {}, 2},   {{}, {}, 3},
        {{}, {pad::leftShoulder}, 0},   {{pad::rightShoulder, pad::leftShoulder}, {}, 1},  // next wins
    };
    std::unique_ptr<Player> fighter = level.fighterAt(300, level::floorRow);
    int frameNumber = 0;
    // A frame lists changes only, so empty lists leave the buttons as they were. The right
    // shoulder pressed in frame 0 gives 1, then 3 while it stays down, and 0 when it is released
    // in frame 3. update() is not called, so the values are those that applyActions() leaves.
    for (const Frame& f : frames) {
        for (int control : f.down) pad.hold(control);
        for (int control : f.up) pad.release(control);
        applyActions(*fighter, devices().actions(0, keys));
        EXPECT_EQ(fighter->control.weaponChange, f.weaponChange) << "frame " << frameNumber;
        ++frameNumber;
    }
}
