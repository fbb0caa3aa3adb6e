/*
 * Drives SDL virtual pads through the platform layer and checks what a game sees: the list of
 * pads, controls held down, the queue of presses, control names and model ids. Most tests plug in
 * a VirtualPad, push its controls and ask at once. The last two use a pad with a read callback
 * instead, which counts how often SDL reads it and so reveals how many pumps a frame costs.
 * Presses wait in a queue shared by the tests, so the fixture empties it after each one.
 */
#include "platform/gamepads.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cctype>
#include <functional>
#include <utility>
#include <vector>

#include "platform/key_codes.h"
#include "platform/pad_events.h"
#include "platform/timer.h"
#include "support/virtual_pad.h"

namespace {

// The device list and the press queue outlive a single test, so devices are reset before it and
// unread presses dropped after it.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override { resetDevices(); }
    void TearDown() override { platform::discardPadPresses(); }
};

// A pad that takes one of its queued changes each time SDL reads it, as the end-to-end run's test pad does;
// SDL reads a pad at each pump, so its reads count the pumps.
struct QueuedPad {
    // Stays -1 until the pad is attached. The callback passes it to setVirtualPad, so changes may
    // be queued only after that.
    int id = -1;
    int reads = 0;
    std::vector<std::pair<int, bool>> changes;  // control and down, the next first
};

// The read is counted before the empty check, so a pad with nothing to change still counts pumps.
// At most one change is applied and removed per read, which spreads a queued press and release
// over two reads.
void readQueuedPad(void* userdata) {
    QueuedPad& queued = *static_cast<QueuedPad*>(userdata);
    ++queued.reads;
    if (queued.changes.empty()) return;
    platform::setVirtualPad(queued.id, queued.changes.front().first, queued.changes.front().second);
    queued.changes.erase(queued.changes.begin());
}

// Measures in SetUp how many reads one pump makes, so that the tests can turn reads into pumps
// without assuming the number is one.
class OnePumpAFrame : public GamepadTest {
protected:
    void SetUp() override {
        GamepadTest::SetUp();
        // SDL's callback keeps the address of this member, so the fixture must outlive the
        // attached pad; TearDown detaches it for that reason.
        queued.id = platform::attachPad("Kelvo queued pad", readQueuedPad, &queued);
        // The first pump lets the new pad show up as connected. Only the second is measured, so
        // reads made while attaching do not enter the count.
        platform::pumpEvents();
        ASSERT_TRUE(platform::padConnected(queued.id));
        const int before = queued.reads;
        platform::pumpEvents();
        readsPerPump = queued.reads - before;
        // With zero reads per pump the later comparisons would hold whatever happened. A fatal
        // failure here also keeps the test body from running.
        ASSERT_GT(readsPerPump, 0);
    }
    void TearDown() override {
        platform::detachPad(queued.id);
        platform::pumpEvents();
        GamepadTest::TearDown();
    }

    QueuedPad queued;
    int readsPerPump = 0;
};

// Everything a match's or a menu's frame asks of the keys and pads.
void askAsAFrameDoes(int padId) {
    platform::padCount();
    platform::padConnected(padId);
    platform::padControlsDown(padId);
    platform::anyPadDown(pad::a);
    platform::keyDown(vk::escape);
    platform::keyDown(vk::f1);
    platform::console().keyWaiting();
    platform::PadPress press;
    platform::nextPadPress(press);
}

// Empties the queue of presses, oldest first, so a second call right after returns only what has
// arrived since.
std::vector<platform::PadPress> allPresses() {
    std::vector<platform::PadPress> presses;
    platform::PadPress press;
    while (platform::nextPadPress(press)) presses.push_back(press);
    return presses;
}

}  // namespace

TEST_F(GamepadTest, PadsComeAndGoInTheOrderTheyWerePluggedIn) {
    EXPECT_EQ(platform::padCount(), 0);
    VirtualPad first;
    VirtualPad second;
    ASSERT_EQ(platform::padCount(), 2);
    EXPECT_EQ(platform::padIdAt(0), first.id);
    EXPECT_EQ(platform::padIdAt(1), second.id);
    // Copied before the unplugging, so the questions below do not depend on what unplug leaves in
    // first.
    const int firstId = first.id;
    first.unplug();
    EXPECT_FALSE(platform::padConnected(firstId));
    ASSERT_EQ(platform::padCount(), 1);
    EXPECT_EQ(platform::padIdAt(0), second.id);
    // The second pad has moved up to index 0, so index 1 is now past the end and answers -1. An
    // index is therefore no lasting name for a pad; the id is.
    EXPECT_EQ(platform::padIdAt(1), -1);
    VirtualPad again;
    EXPECT_GT(again.id, second.id) << "a pad plugged in again is a newcomer";
    EXPECT_FALSE(platform::padDown(firstId, pad::a));
}

// The limit itself does not count as down: exactly deadZone is up, and only a larger amount is
// down. Amounts are positive for left and up too, since move takes how far the control is pushed
// in its own direction.
TEST_F(GamepadTest, SticksAndTriggersCountAsDownBeyondTheDeadZone) {
    struct Case {
        int control;
        int amount;
        bool down;
    };
    const Case cases[] = {
        {pad::leftStickLeft, pad::deadZone - 1000, false}, {pad::leftStickLeft, pad::deadZone + 1000, true},
        {pad::leftStickRight, pad::deadZone, false},       {pad::leftStickRight, 32767, true},
        {pad::leftStickUp, pad::deadZone + 1000, true},    {pad::rightStickDown, pad::deadZone - 1, false},
        {pad::rightStickDown, pad::deadZone + 1000, true}, {pad::rightTrigger, pad::deadZone - 1000, false},
        {pad::rightTrigger, pad::deadZone + 1000, true},   {pad::leftTrigger, 32767, true},
    };
    // The variable does not hide the namespace of the same name: before :: only namespaces, types
    // and templates are looked up, so pad::deadZone keeps working beside pad.move.
    VirtualPad pad;
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::padControlName(c.control) + " at " + std::to_string(c.amount));
        pad.move(c.control, c.amount);
        EXPECT_EQ(platform::padDown(pad.id, c.control), c.down);
        // Back to rest, so that each row starts from a released control and a stuck direction
        // cannot pass for the next row's press.
        pad.move(c.control, 0);
        EXPECT_FALSE(platform::padDown(pad.id, c.control));
    }
}

TEST_F(GamepadTest, AStickDirectionIsNotTheOtherWay) {
    VirtualPad pad;
    pad.move(pad::leftStickLeft, 32767);
    EXPECT_TRUE(platform::padDown(pad.id, pad::leftStickLeft));
    EXPECT_FALSE(platform::padDown(pad.id, pad::leftStickRight));
    EXPECT_FALSE(platform::padDown(pad.id, pad::rightStickLeft));
    EXPECT_FALSE(platform::padDown(pad.id, pad::leftStickUp));
}

// A press is the change from up to down. Seven pushes on two pads give four presses, because the
// stick's second move and the second hold of a change nothing. The pads share one queue, so their
// presses come out in the order they were made and not pad by pad.
TEST_F(GamepadTest, PressesArriveOncePerPushInOrderWithTheirPad) {
    VirtualPad first;
    VirtualPad second;
    first.hold(pad::a);
    second.move(pad::leftStickDown, 20000);
    second.move(pad::leftStickDown, 30000);  // still beyond the dead zone: no new press
    first.hold(pad::a);
    first.hold(pad::rightShoulder);
    first.move(pad::rightTrigger, 32767);
    const std::vector<platform::PadPress> presses = allPresses();
    ASSERT_EQ(presses.size(), 4u);
    const platform::PadPress expected[] = {{first.id, pad::a},
                                           {second.id, pad::leftStickDown},
                                           {first.id, pad::rightShoulder},
                                           {first.id, pad::rightTrigger}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(presses[i].pad, expected[i].pad) << i;
        EXPECT_EQ(presses[i].control, expected[i].control) << i;
    }
    EXPECT_TRUE(platform::anyPadDown(pad::a));
    EXPECT_FALSE(platform::anyPadDown(pad::b));
}

// A sign picks the half of a stick axis, so "leftx" alone names no control, while a trigger has
// one direction and takes no sign. Names are case-sensitive: "A" is unknown though "a" is not.
TEST_F(GamepadTest, ControlsHaveSdlNamesBothWays) {
    const std::pair<int, const char*> names[] = {
        {pad::a, "a"},
        {pad::b, "b"},
        {pad::dpadUp, "dpup"},
        {pad::dpadRight, "dpright"},
        {pad::leftShoulder, "leftshoulder"},
        {pad::start, "start"},
        {pad::leftStickLeft, "-leftx"},
        {pad::leftStickDown, "+lefty"},
        {pad::rightStickUp, "-righty"},
        {pad::leftTrigger, "lefttrigger"},
        {pad::rightTrigger, "righttrigger"},
    };
    for (const auto& [control, name] : names) {
        EXPECT_EQ(platform::padControlName(control), name);
        EXPECT_EQ(platform::padControlFromName(name), control) << name;
    }
    for (int control = 0; control < pad::count; ++control) {
        const std::string name = platform::padControlName(control);
        // Some numbers below count may have no name; an empty name maps to none and could not lead
        // back to its number.
        if (!name.empty()) {
            EXPECT_EQ(platform::padControlFromName(name), control) << name;
        }
    }
    for (const char* unknown : {"", "leftx", "+lefttrigger", "A", "dpad up", "-"}) {
        EXPECT_EQ(platform::padControlFromName(unknown), pad::none) << unknown;
    }
    EXPECT_EQ(platform::padControlName(pad::none), "");
    EXPECT_EQ(platform::padControlName(pad::count), "");
}

TEST_F(GamepadTest, TheGuidNamesTheModelTheSameWayForEveryPadOfIt) {
    VirtualPad first;
    VirtualPad second;
    const std::string guid = platform::padGuid(first.id).data();
    ASSERT_EQ(guid.size(), 32u);
    // The cast matters because isxdigit is undefined for negative values, which a plain char can
    // hold.
    for (char c : guid) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c))) << guid;
    EXPECT_EQ(platform::padGuid(second.id), platform::padGuid(first.id));
    // The temporary pad stays plugged in until the end of the whole expression, so its guid is
    // read while it exists.
    EXPECT_NE(platform::padGuid(VirtualPad("another model").id), platform::padGuid(first.id));
    const int gone = first.id;
    first.unplug();
    EXPECT_EQ(platform::padGuid(gone), platform::PadGuid{});
}

TEST_F(GamepadTest, UnknownPadsAndControlsAreNeverDown) {
    VirtualPad pad;
    // One button is really held, so an answer of down for a wrong id or number would show that the
    // lookup had fallen back on it.
    pad.hold(pad::a);
    EXPECT_FALSE(platform::padDown(pad.id + 1000, pad::a));
    for (int control : {pad::none, pad::buttonCount, 31, pad::count, 64, 1000}) {
        EXPECT_FALSE(platform::padDown(pad.id, control)) << control;
        EXPECT_FALSE(platform::anyPadDown(control)) << control;
    }
}

// Questions pump only when a new frame has begun. A sleep of any length begins one, even of zero
// seconds, and so does an event waiting in SDL's queue; otherwise the state already read is used
// again.
TEST_F(OnePumpAFrame, AFrameReadsKeysAndPadsFromOnePumpHoweverManyItAsks) {
    struct Case {
        const char* before;
        std::function<void()> begin;
        int pumps;
    };
    // The first row relies on the pump at the end of SetUp, and each later row on the one the row
    // before it caused.
    const Case cases[] = {
        {"nothing: the same frame", [] {}, 0},
        {"a sleep", [] { platform::sleepSeconds(0.001); }, 1},
        {"a sleep of no time, as a late frame's", [] { platform::sleepSeconds(0.0); }, 1},
        {"an event queued by the game", [] {
             SDL_Event event{};
             event.type = SDL_USEREVENT;
             // SDL copies the event into its queue, so the local variable may go out of scope.
             SDL_PushEvent(&event);
         }, 1},
    };
    for (const Case& c : cases) {
        c.begin();
        // Taken after begin, so that only pumps caused by the questions are counted, not any made
        // by the sleep itself.
        const int before = queued.reads;
        for (int i = 0; i < 3; ++i) askAsAFrameDoes(queued.id);
        EXPECT_EQ(queued.reads - before, c.pumps * readsPerPump) << c.before;
    }
}

TEST_F(OnePumpAFrame, AButtonTappedWithinOnePumpIsDownForTheWholeFrameThatReadsIt) {
    // If a pump reads the pad twice, press and release both fall into it and the button is already
    // up at its end. The tap must still show as down until the next frame, or a quick push would
    // be lost to a game that only asks for state.
    queued.changes = {{pad::a, true}, {pad::a, false}};
    platform::sleepSeconds(0.001);
    for (int ask = 0; ask < 4; ++ask) EXPECT_TRUE(platform::padDown(queued.id, pad::a)) << "ask " << ask;
    EXPECT_TRUE(platform::anyPadDown(pad::a));
    platform::sleepSeconds(0.001);
    EXPECT_FALSE(platform::padDown(queued.id, pad::a));
}
