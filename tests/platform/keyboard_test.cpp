/*
 * Feeds made-up SDL events to the platform layer and checks the two views a game has of the
 * keyboard: a queue of presses read through the console, and the held state asked with keyDown.
 * Events wait in SDL's queue until a question or pumpEvents takes them in, so most tests push and
 * then ask without pumping. Requests to quit surface from pumpEvents as an exception, and typed
 * text has a stream of its own that is filled only while a field is open.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/dynamic_error.h"
#include "platform/key_codes.h"
#include "platform/pixel_console.h"
#include "platform/process_end.h"

#include <csignal>

namespace {

// Only the scancode of the key is filled in, so the translation under test has to work from the
// physical key and not from the layout's symbol. A repeat is a key-down with the flag set, as SDL
// sends for a held key.
void pushKey(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
}

class KeyboardTest : public ::testing::Test {
protected:
    // The order matters: pumping first moves leftover SDL events into the key state, which
    // clearKeys then wipes. The other way round they would come back as presses in the new test.
    void SetUp() override {
        platform::pumpEvents();
        platform::clearKeys();
    }
};

}  // namespace

// Letters and digits use their ASCII codes, while keypad digits have codes apart from both the top
// row and the arrows. Return and keypad Enter share 0x0D.
TEST_F(KeyboardTest, PressesArriveAsVirtualKeyCodesInOrder) {
    const std::pair<SDL_Scancode, int> keys[] = {
        {SDL_SCANCODE_SPACE, 32},   {SDL_SCANCODE_LEFT, 37},  {SDL_SCANCODE_UP, 38},
        {SDL_SCANCODE_RIGHT, 39},   {SDL_SCANCODE_DOWN, 40},  {SDL_SCANCODE_ESCAPE, 27},
        {SDL_SCANCODE_KP_8, 0x68},  {SDL_SCANCODE_KP_4, 0x64}, {SDL_SCANCODE_KP_6, 0x66},
        {SDL_SCANCODE_HOME, 0x24},  {SDL_SCANCODE_END, 0x23},  {SDL_SCANCODE_INSERT, 0x2D},
        {SDL_SCANCODE_A, 'A'},      {SDL_SCANCODE_Z, 'Z'},     {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_9, '9'},      {SDL_SCANCODE_F1, 0x70},   {SDL_SCANCODE_KP_0, 0x60},
        {SDL_SCANCODE_RETURN, 0x0D}, {SDL_SCANCODE_KP_ENTER, 0x0D},
    };
    // The whole list is pushed before anything is read, so the loop below checks order as well as
    // translation.
    for (const auto& [scancode, code] : keys) pushKey(SDL_KEYDOWN, scancode);
    platform::PixelConsole& console = platform::console();
    for (const auto& [scancode, code] : keys) {
        ASSERT_TRUE(console.keyWaiting());
        EXPECT_EQ(console.readKey(), code) << SDL_GetScancodeName(scancode);
    }
    EXPECT_FALSE(console.keyWaiting());
}

TEST_F(KeyboardTest, KeyStateFollowsDownAndUp) {
    EXPECT_FALSE(platform::keyDown(vk::numpad8));
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_8);
    EXPECT_TRUE(platform::keyDown(vk::numpad8));
    EXPECT_FALSE(platform::keyDown(vk::numpad4));
    pushKey(SDL_KEYUP, SDL_SCANCODE_KP_8);
    EXPECT_FALSE(platform::keyDown(vk::numpad8));
}

// The state has to be kept per physical key: a single flag for the code would be cleared by the
// first release while keypad Enter is still down.
TEST_F(KeyboardTest, TwoPhysicalKeysOfOneCodeStayDownUntilBothAreUp) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER);
    pushKey(SDL_KEYUP, SDL_SCANCODE_RETURN);
    EXPECT_TRUE(platform::keyDown(vk::enter));
    pushKey(SDL_KEYUP, SDL_SCANCODE_KP_ENTER);
    EXPECT_FALSE(platform::keyDown(vk::enter));
}

// Each side is a key of its own; a side-less code, as an old settings file binds, is held while either is.
TEST_F(KeyboardTest, LeftAndRightModifiersAreKeysOfTheirOwn) {
    const struct {
        SDL_Scancode left, right;
        int leftCode, rightCode, eitherCode;
    } cases[] = {
        {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL, vk::leftControl, vk::rightControl, vk::control},
        {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT, vk::leftShift, vk::rightShift, vk::shift},
        {SDL_SCANCODE_LALT, SDL_SCANCODE_RALT, vk::leftAlt, vk::rightAlt, vk::alt},
        {SDL_SCANCODE_LGUI, SDL_SCANCODE_RGUI, vk::leftLogo, vk::rightLogo, 0},
    };
    platform::PixelConsole& console = platform::console();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftCode);
        pushKey(SDL_KEYDOWN, c.left);
        EXPECT_EQ(console.readKey(), c.leftCode);
        EXPECT_TRUE(platform::keyDown(c.leftCode));
        EXPECT_FALSE(platform::keyDown(c.rightCode));
        if (c.eitherCode != 0) {
            EXPECT_TRUE(platform::keyDown(c.eitherCode));
        }
        pushKey(SDL_KEYUP, c.left);
        pushKey(SDL_KEYDOWN, c.right);
        // Reading the right code directly also shows that the left press put only one entry into
        // the queue, with no extra one for the side-less code.
        EXPECT_EQ(console.readKey(), c.rightCode);
        EXPECT_FALSE(platform::keyDown(c.leftCode));
        EXPECT_TRUE(platform::keyDown(c.rightCode));
        if (c.eitherCode != 0) {
            EXPECT_TRUE(platform::keyDown(c.eitherCode));
        }
        pushKey(SDL_KEYUP, c.right);
        if (c.eitherCode != 0) {
            EXPECT_FALSE(platform::keyDown(c.eitherCode));
        }
    }
}

// Repeats add nothing to the queue, yet the key counts as held until its release arrives.
TEST_F(KeyboardTest, HeldKeyRepeatsAreNotNewPresses) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN, true);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN, true);
    platform::PixelConsole& console = platform::console();
    EXPECT_EQ(console.readKey(), vk::down);
    EXPECT_FALSE(console.keyWaiting());
    EXPECT_TRUE(platform::keyDown(vk::down));
}

TEST_F(KeyboardTest, DiscardingPressesKeepsHeldKeys) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    // Without this pump the press would still sit in SDL's queue, where discarding cannot reach
    // it, and would turn up at the next question.
    platform::pumpEvents();
    platform::discardKeyPresses();
    EXPECT_FALSE(platform::console().keyWaiting());
    EXPECT_TRUE(platform::keyDown(vk::space));
}

// A key without a code queues no press, and codes that are zero, negative or far too large answer
// false instead of reaching outside the key table.
TEST_F(KeyboardTest, UnknownKeysAndCodesAreIgnored) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_AUDIOPLAY);
    EXPECT_FALSE(platform::console().keyWaiting());
    EXPECT_FALSE(platform::keyDown(0));
    EXPECT_FALSE(platform::keyDown(-3));
    EXPECT_FALSE(platform::keyDown(100000));
}

TEST_F(KeyboardTest, ClosingTheWindowEndsTheRun) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_THROW(platform::pumpEvents(), platform::QuitRequested);
}

TEST_F(KeyboardTest, QuitSignalsEndTheRunOnceEach) {
    // Must come before the first raise, since the default action of these three signals ends the
    // process.
    platform::watchQuitSignals();
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        std::raise(signal);
        EXPECT_THROW(platform::pumpEvents(), platform::QuitRequested) << signal;
        // The first pump uses the signal up; were it kept, the run would be ended again while it
        // is already shutting down.
        EXPECT_NO_THROW(platform::pumpEvents()) << signal;
    }
}

// When the queue is full the newest press is dropped, not the oldest: B comes after 200 presses of
// A and must never be read.
TEST_F(KeyboardTest, ManyPressesDuringAMatchFillTheQueueWithoutLosingTheFirst) {
    for (int i = 0; i < 200; ++i) {
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
        pushKey(SDL_KEYUP, SDL_SCANCODE_A);
    }
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_B);
    platform::pumpEvents();
    int read = 0;
    while (platform::console().keyWaiting()) {
        EXPECT_EQ(platform::console().readKey(), 'A');
        ++read;
    }
    // An empty queue would skip the loop and its checks, so at least one press has to have been
    // read.
    EXPECT_GT(read, 0);
}

TEST_F(KeyboardTest, TypedTextIsTakenOnlyWhileAFieldIsOpenAndOnlyPrintableAscii) {
    auto type = [](const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // Cuts the text to the event's fixed buffer and always ends it with a zero.
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        SDL_PushEvent(&event);
    };
    char c = 0;
    type("early");
    // Asking here also takes the event in while no field is open, so "early" is gone and must not
    // appear in the text below.
    EXPECT_FALSE(platform::nextTypedCharacter(c)) << "no field open";
    platform::startTextInput();
    type("A1 [:]");
    // The two bytes of the accented letter and the tab are dropped one by one, while the rest of
    // the event is kept. The tilde is the last printable ASCII character, so it tests the upper
    // end of the range.
    type("caf\xc3\xa9\t~");
    std::string typed;
    while (platform::nextTypedCharacter(c)) typed += c;
    EXPECT_EQ(typed, "A1 [:]caf~");
    platform::stopTextInput();
    type("late");
    EXPECT_FALSE(platform::nextTypedCharacter(c)) << "the field closed";
}
