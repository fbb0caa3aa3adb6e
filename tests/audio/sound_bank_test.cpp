/*
 * Checks how a sound request becomes a playing channel: placeSound turns a distance into volume
 * and pan, enqueue stores requests for a frame, and playQueued starts them relative to a listener.
 * The plain tests need no sound device, since they look at numbers and at the bank's tables. The
 * SoundBankPlayback tests open the mixer, load a short file and then ask which channels are busy.
 * Playing does not empty the queue, so the count is still there to be read afterwards.
 */
#include "audio/sound_bank.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "shell/game_state.h"
#include "support/fixtures.h"

namespace {

constexpr int mixingChannels = 32;

// Channel numbers come out in ascending order, so a test can compare the result with a list
// directly.
std::vector<int> playingChannels() {
    std::vector<int> playing;
    for (int channel = 0; channel < mixingChannels; ++channel)
        if (platform::channelPlaying(channel)) playing.push_back(channel);
    return playing;
}

class SoundBankPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        platform::soundInit(44100, mixingChannels);
        ASSERT_TRUE(platform::soundAvailable());
        writeWav(dir.file("beep.wav"), 2);
        bank = std::make_unique<SoundBank>();
        beep = bank->addSample(dir.file("beep.wav"));
    }
    void TearDown() override {
        // The bank goes before the mixer closes, so its destructor runs while sound is still open.
        bank.reset();
        platform::soundClose();
    }

    ScratchDir dir;
    std::unique_ptr<SoundBank> bank;
    int beep = 0;
};

}  // namespace

TEST(SoundPlacement, VolumeFallsWithDistanceAndPanLeavesTheCentre) {
    struct Case {
        int dx, dy, volume, pan;
    };
    // The rows fit one rule: volume is 255 minus the distance, fraction dropped and never below 0.
    // Pan is volume / 2 for the centre and the left, and 256 - volume / 2, at most 255, for the
    // right. For (30, 40) the distance is 50, the volume 205 and the pan 256 - 102 = 154.
    const Case cases[] = {
        {0, 0, 255, 127},    // at the listener
        {1, 0, 254, 129},    // just to the right
        {100, 0, 155, 179},  {-100, 0, 155, 77},
        {0, -50, 205, 102},  // straight above counts as left
        {0, 50, 205, 102},   {30, 40, 205, 154},
        {1, 1, 253, 130},    // distance 1.41 truncates
        {254, 0, 1, 255},    // pan clamped at full right
        {-254, 0, 1, 0},     {255, 0, 0, 255},
        {-400, 300, 0, 0},
    };
    for (const Case& c : cases) {
        const Placement p = placeSound(700 + c.dx, 500 + c.dy, 700, 500);
        EXPECT_EQ(p.volume, c.volume) << c.dx << "," << c.dy;
        EXPECT_EQ(p.pan, c.pan) << c.dx << "," << c.dy;
    }
}

TEST(SoundBank, QueueTakesFortyNineRequestsAFrameAndDropsTheRest) {
    SoundBank bank;
    // The modulo keeps the sound numbers among the fixed ones, so the queue's length is the one
    // limit met here.
    for (int i = 0; i < 50; ++i) bank.enqueue(i, 2 * i, i % sound::fixedCount);
    EXPECT_EQ(bank.requestCount, 49);
    EXPECT_EQ(bank.requests[48].x, 48);
    EXPECT_EQ(bank.requests[48].y, 96);
    EXPECT_EQ(bank.requests[48].sound, 48 % sound::fixedCount);
    EXPECT_EQ(bank.requests[49].x, 0) << "the 50th request is not stored";
}

TEST(SoundBank, FighterSamplesFollowTheFixedSoundsUntilTheTableIsFull) {
    SoundBank bank;
    EXPECT_EQ(bank.sampleCount, sound::fixedCount);
    // A file that cannot be found still takes a table entry, so later indexes do not shift. After
    // 22 of them the table is full, and a further call returns noSound and leaves the count alone.
    for (int i = 0; i < 22; ++i) EXPECT_EQ(bank.addSample("no-such.wav"), sound::fixedCount + i);
    EXPECT_EQ(bank.addSample("no-such.wav"), SoundBank::noSound);
    EXPECT_EQ(bank.sampleCount, SoundBank::sampleCapacity);
}

TEST_F(SoundBankPlayback, UnplacedRequestPlaysOnItsOwnChannelWhateverTheListener) {
    // A negative x means the request has no place. The listener stands far away, so a volume taken
    // from distance would have been 0.
    bank->enqueue(-1, 500, beep);
    bank->playQueued(5000, 5000);
    EXPECT_EQ(playingChannels(), std::vector<int>{platform::unplacedChannel});
    EXPECT_EQ(bank->requestCount, 1) << "the frame loop empties the queue, not playQueued";
}

TEST_F(SoundBankPlayback, PlacedRequestPlaysOnAFreeChannelAtItsVolume) {
    bank->enqueue(600, 300, beep);
    bank->playQueued(500, 300);
    const std::vector<int> playing = playingChannels();
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_GT(playing[0], platform::unplacedChannel);
    // Passing -1 asks for the volume without changing it. The request is 100 away, hence 255 - 100
    // = 155.
    EXPECT_EQ(Mix_Volume(playing[0], -1), platform::mixerVolume(155));
}

TEST_F(SoundBankPlayback, OutOfHearingAndUnknownSoundsPlayNothing) {
    // At 255 away the volume is exactly 0. The next two requests are at the listener but name no
    // sample: noSound, and the index one past the last.
    bank->enqueue(755, 300, beep);
    bank->enqueue(500, 300, SoundBank::noSound);
    bank->enqueue(500, 300, bank->sampleCount);
    bank->playQueued(500, 300);
    EXPECT_TRUE(playingChannels().empty());
}

TEST_F(SoundBankPlayback, MusicLoopsOnItsChannelAtVolumeHundredUntilStopped) {
    writeWav(dir.file("theme.wav"), 1);
    startMusic(dir.file("theme.wav"));
    ASSERT_NE(game.musicStream, nullptr);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), platform::mixerMusicVolume(100));
    stopMusic();
    EXPECT_FALSE(Mix_PlayingMusic());
    // `game` outlives this test, so the pointer is cleared for the tests that follow.
    game.musicStream = nullptr;
}
