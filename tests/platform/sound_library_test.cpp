/*
 * Exercises the platform's sound calls on an SDL_mixer device: channel choice, mixing level,
 * loading, music and the value scales. The fixture opens the device with 32 channels and loads one
 * generated tone, which the channel tests play; each fixture test gets its own device and folder.
 * Bad input is built field by field by wavBytes and offered both to the checking calls and to the
 * loaders, which have to agree. Leaks are found by comparing the process's open descriptors before
 * and after repeated loads. The last three tests use no fixture and need no open device.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <atomic>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/sound_library.h"
#include "platform/timer.h"
#include "support/fixtures.h"
#include "support/hostile_files.h"

namespace {

class SoundLibraryTest : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but GoogleTest still runs TearDown. That is why
    // sample starts as null: freeSample may then be handed a null.
    void SetUp() override {
        platform::soundInit(44100, 32);
        ASSERT_TRUE(platform::soundAvailable()) << "the dummy audio driver should open";
        writeWav(dir.file("tone.wav"), 1);
        sample = platform::loadSample(dir.file("tone.wav"));
        ASSERT_NE(sample, nullptr);
    }
    void TearDown() override {
        // The sample was loaded after the device opened, so it is freed before the device closes.
        platform::freeSample(sample);
        platform::soundClose();
    }

    ScratchDir dir;
    platform::Sample sample = nullptr;
};

// Listing the folder needs a descriptor of its own, which is counted too. The result is therefore
// good only for comparing with another call, where the extra one cancels out.
long openDescriptors() {
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return std::distance(begin(fds), end(fds));
}

}  // namespace

TEST_F(SoundLibraryTest, AnyFreeChannelSkipsTheReservedOnesAndReplacesTheOldestWhenAllAreBusy) {
    std::vector<int> taken;
    // Channels 0 and 1 are not given out, so 32 - 2 = 30 sounds fill the rest. The tone lasts one
    // second; the whole test has to run within that time, or early channels fall free again and no
    // replacing takes place.
    for (int i = 0; i < 30; ++i) taken.push_back(platform::playSound(platform::anyFreeChannel, sample));
    for (int channel : taken) {
        EXPECT_GE(channel, 2);
        EXPECT_LT(channel, 32);
    }
    // All 30 are busy: the next sounds take the channels in the order their sounds started.
    EXPECT_EQ(platform::playSound(platform::anyFreeChannel, sample), taken[0]);
    EXPECT_EQ(platform::playSound(platform::anyFreeChannel, sample), taken[1]);
    EXPECT_EQ(platform::playSound(platform::anyFreeChannel, sample), taken[2]);
    // After 33 sounds on freely chosen channels this one is still silent: it is used only when
    // asked for by name.
    EXPECT_FALSE(platform::channelPlaying(platform::unplacedChannel));
    EXPECT_EQ(platform::playSound(platform::unplacedChannel, sample), platform::unplacedChannel);
    EXPECT_TRUE(platform::channelPlaying(platform::unplacedChannel));
}

namespace {

// The loudest sample of the mixed output, seen after every channel is mixed in.
std::atomic<int> mixPeak{0};

// SDL_mixer calls this on its audio thread, hence the atomic peak. The output is read as signed
// 16-bit samples, two bytes each, with the channels interleaved; the peak is taken over all of
// them.
void notePeak(void*, Uint8* stream, int bytes) {
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    for (int i = 0; i < bytes / 2; ++i) {
        // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
        const int level = std::abs(static_cast<int>(samples[i]));
        if (level > mixPeak) mixPeak = level;
    }
}

}  // namespace

TEST_F(SoundLibraryTest, FourLoudSoundsAtOnceStayBelowFullScale) {
    // Each square wave swings to more than half of full scale; at full level four of them would clip.
    mixPeak = 0;
    Mix_SetPostMix(notePeak, nullptr);
    for (int i = 0; i < 4; ++i) ASSERT_GE(platform::playSound(platform::anyFreeChannel, sample), 2);
    // Waits up to one second (100 times 0.01) for the first audible output; the fixed 0.2 seconds
    // after it let the four sounds overlap for a while.
    for (int wait = 0; wait < 100 && mixPeak == 0; ++wait) platform::sleepSeconds(0.01);
    platform::sleepSeconds(0.2);
    // Unhooked before the peak is judged, so that both checks see the same final value.
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_GT(mixPeak, 0) << "nothing was mixed";
    // The mixer saturates at the ends of the 16-bit range, so a clipped wave would show as 32767
    // or 32768.
    EXPECT_LT(mixPeak, 32767);
}

TEST_F(SoundLibraryTest, FailedLoadsAreNullHandlesThatPlayNothing) {
    EXPECT_EQ(platform::loadSample(dir.file("missing.wav")), nullptr);
    EXPECT_EQ(platform::playSound(platform::anyFreeChannel, nullptr), -1);
    EXPECT_EQ(platform::openStream(dir.file("missing.mp3")), nullptr);
    // These two calls have no result to check; the test is that they return when given a null
    // stream.
    platform::playStream(platform::musicChannel, nullptr);
    platform::stopStream(nullptr);
}

TEST_F(SoundLibraryTest, FailedLoadsCloseTheirFiles) {
    // Too short for the mixer to tell what it is: it used to keep such a file open on every load.
    std::ofstream(dir.file("tiny.wav"), std::ios::binary) << "noise!";
    std::filesystem::create_directory(dir.file("folder.mp3"));
    const std::vector<std::string> unusable = {dir.file("tiny.wav"), dir.file("folder.mp3")};
    // One load happens before the count, so that a descriptor opened once for good by a first load
    // belongs to the baseline and is not taken for a leak.
    EXPECT_EQ(platform::loadSample(unusable[0]), nullptr);
    const long before = openDescriptors();
    int loaded = 0;
    for (int i = 0; i < 2000; ++i) {
        for (const std::string& path : unusable) {
            // Each non-null handle adds one, so a single load that succeeds among the 8000
            // attempts is enough to fail the test.
            loaded += platform::loadSample(path) != nullptr;
            loaded += platform::openStream(path) != nullptr;
        }
    }
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(openDescriptors(), before);
}

TEST_F(SoundLibraryTest, MusicKeepsItsBytesWhilePlayingAndHoldsNoFileOpen) {
    writeWav(dir.file("loop.wav"), 2);
    const long before = openDescriptors();
    platform::Stream stream = nullptr;
    for (int i = 0; i < 50; ++i) {
        // Each round opens new music while the previous one is still playing, and the test frees
        // none of them: replacing the old music is left to the library.
        stream = platform::openStream(dir.file("loop.wav"));
        ASSERT_NE(stream, nullptr);
        platform::playStream(platform::musicChannel, stream);
    }
    EXPECT_EQ(openDescriptors(), before) << "the music plays from memory of its own";
    EXPECT_NEAR(platform::streamLengthSeconds(stream), 2.0, 0.01);
    // The mixer goes on reading the bytes; freed ones would be read after they were freed.
    platform::sleepSeconds(0.2);
    EXPECT_EQ(platform::openStream(dir.file("missing.mp3")), nullptr) << "and the last one is freed";
    EXPECT_EQ(openDescriptors(), before);
}

namespace {

// A WAV of a tenth of a second with these fields, its chunks in this order.
struct WavShape {
    // The cases below fill these fields by position, as in {1, 1, 22050, 24}, so moving a field or
    // adding one anywhere but at the end changes what they mean.
    int format = 1;
    int channels = 1;
    int rate = 22050;
    int bits = 8;
    bool formatFirst = true;
    int dataClaim = 0;  // added to the data chunk's size
};

// Builds a 12-byte RIFF header, a 24-byte format chunk and a data chunk. The default shape has
// 22050 / 10 = 2205 frames of one byte, so the file is 12 + 24 + 8 + 2205 = 2249 bytes long.
std::vector<std::uint8_t> wavBytes(const WavShape& shape) {
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(shape.channels * shape.bits / 8);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(shape.rate / 10) * frameBytes;
    std::vector<std::uint8_t> format(24), data(8 + dataBytes, 128);
    // WAV numbers are little-endian: 48000, which is 0xBB80, is stored in four bytes as 80 BB 00
    // 00. The vector must already be long enough, as nothing here grows it.
    auto put = [](std::vector<std::uint8_t>& to, std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) to[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    std::memcpy(format.data(), "fmt ", 4);
    // A chunk's size leaves out its own 8-byte tag and size: 24 - 8 = 16.
    put(format, 4, 16, 4);
    put(format, 8, static_cast<std::uint32_t>(shape.format), 2);
    put(format, 10, static_cast<std::uint32_t>(shape.channels), 2);
    put(format, 12, static_cast<std::uint32_t>(shape.rate), 4);
    put(format, 16, static_cast<std::uint32_t>(shape.rate) * frameBytes, 4);
    put(format, 20, frameBytes, 2);
    put(format, 22, static_cast<std::uint32_t>(shape.bits), 2);
    std::memcpy(data.data(), "data", 4);
    // Only the stated size changes with dataClaim; the bytes present stay the same, which gives a
    // chunk that claims more than the file holds.
    put(data, 4, dataBytes + static_cast<std::uint32_t>(shape.dataClaim), 4);
    std::vector<std::uint8_t> file(12);
    std::memcpy(file.data(), "RIFF", 4);
    std::memcpy(file.data() + 8, "WAVE", 4);
    const auto& first = shape.formatFirst ? format : data;
    const auto& second = shape.formatFirst ? data : format;
    file.insert(file.end(), first.begin(), first.end());
    file.insert(file.end(), second.begin(), second.end());
    // Filled in last, when the length is known. It leaves out the first 8 bytes, so the default
    // file states 2241.
    put(file, 4, static_cast<std::uint32_t>(file.size() - 8), 4);
    return file;
}

}  // namespace

TEST_F(SoundLibraryTest, OnlyASmallPcmWavReachesTheMixer) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* fault;
    };
    const char* pcm = "is not PCM of 8 or 16 bits, 1 or 2 channels, 8000 to 96000 Hz";
    std::vector<std::uint8_t> noise(2000, 'n');
    const std::vector<std::uint8_t> whole = wavBytes({});
    // 12 + 24 = 36 bytes. The RIFF size still states the whole file's length, yet the expected
    // fault is the absent sound.
    const std::vector<std::uint8_t> noSound(whole.begin(), whole.begin() + 36);  // RIFF and format alone
    const Case cases[] = {
        {"8-bit mono", wavBytes({}), ""},
        {"16-bit stereo at 48 kHz", wavBytes({1, 2, 48000, 16}), ""},
        {"noise", noise, "is not a WAV sound"},
        {"floating point", wavBytes({3, 1, 22050, 32}), pcm},
        {"24-bit", wavBytes({1, 1, 22050, 24}), pcm},
        {"three channels", wavBytes({1, 3}), pcm},
        {"a rate no sound has", wavBytes({1, 1, 100}), pcm},
        {"its sound before its format", wavBytes({1, 1, 22050, 8, false}), "has its sound before its format"},
        {"a data chunk claiming more than the file", wavBytes({1, 1, 22050, 8, true, 1 << 30}),
         "has a chunk that runs past its end"},
        {"no sound", noSound, "holds no sound"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::sampleFault(c.bytes.data(), c.bytes.size()), c.fault) << c.what;
        const std::string path = dir.file("case.wav");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded. Each case overwrites the one before.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), c.bytes.size());
        const platform::Sample loaded = platform::loadSample(path);
        // The loader must agree with the checker: a handle exactly when the fault is empty.
        // Refused cases then pass a null to freeSample.
        EXPECT_EQ(loaded != nullptr, std::string(c.fault).empty()) << c.what;
        platform::freeSample(loaded);
    }
}

TEST_F(SoundLibraryTest, MusicIsAnMp3OrACheckedWavAndNothingElseReachesTheMixersDecoders) {
    // A WAV at four million samples a second made SDL's resampler overflow its allocation.
    const std::vector<std::uint8_t> absurdRate = wavBytes({1, 1, 4238404});
    EXPECT_EQ(platform::openStreamFrom(absurdRate.data(), absurdRate.size()), nullptr);
    const std::vector<std::uint8_t> wav = wavBytes({});
    EXPECT_NE(platform::openStreamFrom(wav.data(), wav.size()), nullptr);
    // Other formats the mixer knows, told by their first bytes, are not played as music.
    std::vector<std::uint8_t> ogg(4000, 0);
    std::memcpy(ogg.data(), "OggS", 4);
    EXPECT_EQ(platform::openStreamFrom(ogg.data(), ogg.size()), nullptr);
}

TEST_F(SoundLibraryTest, ASoundFileThatIsNoSmallPlainFileIsRefusedBeforeTheMixerSeesIt) {
    // Over 2 MB a jump would be minutes long, and the mixer takes many times the file's size to load it.
    writeWav(dir.file("long.wav"), 140);
    EXPECT_EQ(platform::sampleFileFault(dir.file("long.wav")), "is larger than 2 MB");
    EXPECT_EQ(platform::loadSample(dir.file("long.wav")), nullptr);
    for (const HostileFile& hostile : hostileFiles) {
        const std::string path = dir.file("hostile-" + std::to_string(static_cast<int>(hostile.kind)));
        makeHostileFile(path, hostile.kind);
        // rfind from position 0 asks whether the fault starts with the expected words; more text
        // may follow them.
        EXPECT_EQ(platform::sampleFileFault(path).rfind(hostile.says, 0), 0u)
            << hostile.what << ": " << platform::sampleFileFault(path);
        EXPECT_EQ(platform::loadSample(path), nullptr) << hostile.what;
        EXPECT_EQ(platform::openStream(path), nullptr) << hostile.what;
    }
}

TEST_F(SoundLibraryTest, SamplesPlayOnceWithoutLooping) {
    const int channel = platform::playSound(platform::anyFreeChannel, sample);
    ASSERT_GE(channel, 2);
    EXPECT_TRUE(platform::channelPlaying(channel));
    // The one-second sample must end by itself; a looping one would still play when the wait gives up.
    for (int wait = 0; wait < 200 && platform::channelPlaying(channel); ++wait) platform::sleepSeconds(0.05);
    EXPECT_FALSE(platform::channelPlaying(channel));
}

TEST(SoundValues, VolumeMapsOntoTheMixerScale) {
    // 0 to 255 maps to 0 to 128, with values outside clamped first. Volume 1 gives 128 / 255,
    // about 0.502, and must become 1, so a plain integer division would fail here.
    const std::pair<int, int> cases[] = {{0, 0}, {255, 128}, {100, 50}, {1, 1}, {-5, 0}, {300, 128}};
    for (auto [volume, mixer] : cases) EXPECT_EQ(platform::mixerVolume(volume), mixer) << volume;
    // The music keeps 3/16 of its level, as the sounds do through the master volume.
    EXPECT_EQ(platform::mixerMusicVolume(255), 24);
    // Volume 100 is 50 on the mixer's scale, and 50 * 3 / 16 = 9.375 is cut to 9.
    EXPECT_EQ(platform::mixerMusicVolume(100), 9);
}

TEST(SoundValues, PanKeepsBothSidesFullInTheCentre) {
    struct Case {
        int pan, left, right;
    };
    // Only the side turned away from is lowered. At pan 64 the left stays 255 and the right is 64
    // * 255 / 128 = 127.5, cut to 127.
    const Case cases[] = {{0, 255, 0}, {64, 255, 127}, {128, 255, 255}, {255, 0, 255}, {-9, 255, 0}, {999, 0, 255}};
    for (const Case& c : cases) {
        // No expected value is negative, so a side that mixerPanning left unset would show.
        int left = -1;
        int right = -1;
        platform::mixerPanning(c.pan, left, right);
        EXPECT_EQ(left, c.left) << c.pan;
        EXPECT_EQ(right, c.right) << c.pan;
    }
}

TEST(SoundWithoutDevice, EveryCallIsSilentAndSafe) {
    // The device is already closed here, by an earlier test or because none was opened, so closing
    // must bear being repeated.
    platform::soundClose();
    EXPECT_FALSE(platform::soundAvailable());
    EXPECT_EQ(platform::loadSample("base/sounds/menu.wav"), nullptr);
    EXPECT_EQ(platform::playSound(platform::anyFreeChannel, nullptr), -1);
    platform::setVolume(platform::musicChannel, 100);
    platform::setPan(3, 20);
    EXPECT_EQ(platform::openStream("base/sounds/intro.mp3"), nullptr);
}
