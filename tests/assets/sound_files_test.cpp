// The sound files of the generated base/, read back as the game reads them.
#include "audio/sound_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_library.h"
#include "support/fixtures.h"
#include "tools/assets/skin_roster.h"
#include "tools/assets/sound_mp3.h"
#include "tools/assets/sound_music.h"
#include "tools/assets/sound_wave.h"

namespace {

// Reads the generated samples and music back in two ways: with the content tool's readers, to
// measure format, level, length, pitch and loop joins, and through the game's sound layer, to see
// that it loads and plays them. One list of sample paths, made of the game's effects, the menu
// sample and one jump sample per skin, feeds the checks that cover every sample. The loop test
// goes furthest: it redirects the mixer to a file before opening the sound layer, plays the music
// past its end and compares the recording with the decoded loop.
std::vector<std::string> samplePaths() {
    std::vector<std::string> paths(sound::files.begin(), sound::files.end());
    paths.emplace_back(sound::menuSample);
    for (const SkinDesign& skin : skinRoster) paths.push_back(skinSamplePath(skin));
    return paths;
}

// The root-mean-square step between neighbouring samples over [from, to).
double typicalStep(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    // A range of n samples has n - 1 steps, so it must hold at least two samples. Testing i + 1 <
    // to avoids an unsigned underflow.
    double sum = 0.0;
    for (std::size_t i = from; i + 1 < to; ++i) sum += std::pow(samples[i + 1] - samples[i], 2.0);
    return std::sqrt(sum / static_cast<double>(to - from - 1));
}

// The voice's pitch in Hz, from the autocorrelation of the loudest 60 ms with the formants filtered away.
double voicePitchOf(synth::Wave wave) {
    // Smoothing factor of a one-pole low-pass at 400 Hz, about 0.108 at a rate of 22050.
    const float k = 1.0f - std::exp(-6.2831853f * 400.0f / static_cast<float>(wave.rate));
    float once = 0.0f;
    float twice = 0.0f;
    for (float& s : wave.samples) {
        // Two such filters in a row, for a steeper cut. The wave was passed by value, so the
        // caller's samples stay as they are.
        once += k * (s - once);
        twice += k * (once - twice);
        s = twice;
    }
    const auto& x = wave.samples;
    const auto window = static_cast<std::size_t>(wave.rate * 0.06);
    std::size_t loudest = 0;
    double loudestEnergy = -1.0;
    // Slides the 60 ms window on by a quarter of its length. At 22050 that is 1323 samples moved
    // by 330. A clip no longer than the window skips the loop and is analysed from its start.
    for (std::size_t at = 0; at + window < x.size(); at += window / 4) {
        double energy = 0.0;
        for (std::size_t i = at; i < at + window; ++i) energy += x[i] * x[i];
        if (energy > loudestEnergy) {
            loudestEnergy = energy;
            loudest = at;
        }
    }
    double bestMatch = -1.0;
    int bestLag = 1;
    // Lags from rate / 500 to rate / 60 limit the search to pitches of about 60 to 500 Hz; at
    // 22050 that is 44 to 367 samples.
    for (int lag = wave.rate / 500; lag <= wave.rate / 60; ++lag) {
        double product = 0.0;
        double first = 0.0;
        double second = 0.0;
        for (std::size_t i = loudest; i < loudest + window && i + lag < x.size(); ++i) {
            product += x[i] * x[i + lag];
            first += x[i] * x[i];
            second += x[i + lag] * x[i + lag];
        }
        // Dividing by the energy of both stretches makes lags comparable even where the sound
        // fades or the overlap shrinks. The tiny constant avoids dividing zero by zero in silence.
        const double match = product / (std::sqrt(first * second) + 1e-12);
        // On a tie the shorter lag stays, so an equally good match at twice the period doesn't
        // halve the pitch.
        if (match > bestMatch) {
            bestMatch = match;
            bestLag = lag;
        }
    }
    // A best lag of 147 samples at 22050 gives 150 Hz.
    return static_cast<double>(wave.rate) / bestLag;
}

// Sends the mixer's output to a file instead of a device, as fast as it can be mixed, while it lives.
class MixerToFile {
public:
    // Create this before opening the sound layer, because SDL reads these variables when it starts
    // its audio driver. The old values are copied first, since setenv may invalidate what getenv
    // returned.
    explicit MixerToFile(const std::string& path) : path_(path) {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_.emplace_back(value ? value : "");
            set_.push_back(value != nullptr);
        }
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    // Puts the process-wide environment back for later tests. A variable that was unset is removed
    // again, not left as an empty string.
    ~MixerToFile() {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (set_[i])
                ::setenv(names[i], saved_[i].c_str(), 1);
            else
                ::unsetenv(names[i]);
        }
    }

    // Waits until the mixer has written this many stereo frames, or gives up after two minutes: a loaded
    // machine mixes slowly.
    bool waitForFrames(std::size_t frames) const {
        for (int attempt = 0; attempt < 12000; ++attempt) {
            std::error_code ignored;
            // A stereo frame is two 16-bit samples, hence 4 bytes. While the file doesn't exist,
            // file_size returns the largest possible value, so the error code must be checked too.
            if (std::filesystem::file_size(path_, ignored) >= frames * 4 && !ignored) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Keeps the first sample of each interleaved pair, scaled to -1 up to just under 1. An
    // incomplete frame at the end of the file is dropped.
    std::vector<float> leftChannel() const {
        std::ifstream file(path_, std::ios::binary);
        std::vector<float> left;
        std::int16_t frame[2];
        while (file.read(reinterpret_cast<char*>(frame), sizeof frame)) left.push_back(frame[0] / 32768.0f);
        return left;
    }

private:
    // The saved values and set flags below follow this order, one entry per name.
    static constexpr std::array<const char*, 3> names = {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE",
                                                         "SDL_DISKAUDIODELAY"};
    std::string path_;
    std::vector<std::string> saved_;
    // Tells a variable that was unset from one that was set to an empty string; both are saved as
    // "".
    std::vector<bool> set_;
};

// Opens the sound layer before each test that uses it and closes it afterwards, also when an
// assertion ends the test early.
class SoundLayer : public ::testing::Test {
protected:
    void SetUp() override { platform::soundInit(44100, 32); }
    void TearDown() override { platform::soundClose(); }
};

}  // namespace

TEST(SoundFiles, EverySampleIsMonoIntegerPcmAtAGameRate) {
    for (const std::string& path : samplePaths()) {
        SCOPED_TRACE(path);
        const synth::WavFile wav = synth::readWav(path);
        // Format tag 1 in a WAV header means integer PCM.
        EXPECT_EQ(wav.formatTag, 1);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.bitsPerSample, 16);
        EXPECT_TRUE(wav.wave.rate == 22050 || wav.wave.rate == 44100) << wav.wave.rate;
        EXPECT_GT(wav.wave.seconds(), 0.03);
    }
}

TEST(SoundFiles, SamplesPeakNearFullScaleWithoutClipping) {
    for (const std::string& path : samplePaths()) {
        SCOPED_TRACE(path);
        const synth::Wave wave = synth::readWav(path).wave;
        EXPECT_GT(wave.peak(), 0.85f);
        // Counts both signs. Together with the check above, the peak must lie above 0.85 while no
        // sample passes 0.999.
        const auto clipped = std::count_if(wave.samples.begin(), wave.samples.end(),
                                           [](float s) { return std::fabs(s) > 0.999f; });
        EXPECT_EQ(clipped, 0);
    }
}

TEST(SoundFiles, SamplesStartAndEndInSilence) {
    for (const std::string& path : samplePaths()) {
        SCOPED_TRACE(path);
        const std::vector<float> samples = synth::readWav(path).wave.samples;
        // Guards the accesses to the second and second-last sample, where a shorter list would be
        // read out of bounds.
        ASSERT_GE(samples.size(), 4u);
        EXPECT_LT(std::fabs(samples.front()), 0.005f);
        EXPECT_LT(std::fabs(samples.back()), 0.005f);
        EXPECT_LT(std::fabs(samples[1]), 0.02f);
        EXPECT_LT(std::fabs(samples[samples.size() - 2]), 0.02f);
    }
}

TEST(SoundFiles, ShotsAndClicksAreShort) {
    for (int weapon = 0; weapon < 10; ++weapon) {
        // The ten shots are consecutive entries of the file table, starting at firstShot.
        const std::string path = sound::files[static_cast<std::size_t>(sound::firstShot + weapon)];
        EXPECT_LT(synth::readWav(path).wave.seconds(), 0.4) << path;
    }
    for (const char* path :
         {sound::files[sound::noAmmo], sound::files[sound::weaponChange], sound::menuSample}) {
        EXPECT_LT(synth::readWav(path).wave.seconds(), 0.2) << path;
    }
}

TEST(SoundFiles, ExplosionsGrowWithTheAmmunitionKind) {
    // Starts at 1 because each kind is compared with the one before it; equal lengths fail.
    for (int kind = 1; kind < 5; ++kind) {
        const auto lighter =
            synth::readWav(sound::files[static_cast<std::size_t>(sound::firstExplosion + kind - 1)]);
        const auto heavier =
            synth::readWav(sound::files[static_cast<std::size_t>(sound::firstExplosion + kind)]);
        EXPECT_GT(heavier.wave.seconds(), lighter.wave.seconds()) << "kind " << kind;
    }
}

TEST(SoundFiles, AHigherSkinVoiceJumpsWithAHigherGrunt) {
    // Sorts a copy, from the lowest designed voice to the highest, so the measured pitches can be
    // expected to rise.
    std::vector<SkinDesign> skins(skinRoster.begin(), skinRoster.end());
    std::sort(skins.begin(), skins.end(),
              [](const SkinDesign& a, const SkinDesign& b) { return a.voicePitch < b.voicePitch; });
    double lower = 0.0;
    for (const SkinDesign& skin : skins) {
        const double pitch = voicePitchOf(synth::readWav(skinSamplePath(skin)).wave);
        // Each voice must be more than 2 percent above the last: after 150 Hz the next needs over
        // 153.
        EXPECT_GT(pitch, lower * 1.02) << skin.name;
        lower = pitch;
    }
}

TEST(SoundFiles, MusicLoopsAreLongStereoAndJoinWithoutAStep) {
    const std::vector<std::pair<const char*, synth::Song>> themes = {
        {sound::menuMusic, synth::menuTheme()}, {sound::matchMusic, synth::matchTheme()}};
    for (const auto& [path, song] : themes) {
        SCOPED_TRACE(path);
        const synth::StereoWave music = synth::readMp3(path);
        EXPECT_EQ(music.rate, 44100);
        // The decoded length must equal the song's loop exactly, as extra frames would be heard as
        // a gap.
        EXPECT_EQ(music.left.size(), song.loopFrames());
        EXPECT_GE(music.seconds(), 45.0);
        EXPECT_LT(music.peak(), 0.99f);
        EXPECT_GT(music.peak(), 0.6f);
        // Across the loop point the waveform steps about as far as it does just before and just after it.
        for (const std::vector<float>* channel : {&music.left, &music.right}) {
            const std::size_t n = channel->size();
            // Averages the typical step of the first and last 64 frames. With 0.004 and 0.006 the
            // local step is 0.005, so the jump from last to first sample may be up to 0.02.
            // Less-or-equal lets completely silent ends pass.
            const double local = 0.5 * (typicalStep(*channel, 0, 64) + typicalStep(*channel, n - 64, n));
            EXPECT_LE(std::fabs(channel->front() - channel->back()), 4.0 * local);
        }
    }
}

TEST_F(SoundLayer, EverySampleLoadsThroughTheGamesSoundLayer) {
    ASSERT_TRUE(platform::soundAvailable());
    for (const std::string& path : samplePaths()) {
        platform::Sample sample = platform::loadSample(path);
        EXPECT_NE(sample, nullptr) << path;
        platform::freeSample(sample);
    }
}

TEST_F(SoundLayer, BothMusicLoopsOpenAndDecodeToTheirLength) {
    ASSERT_TRUE(platform::soundAvailable());
    for (const char* path : {sound::menuMusic, sound::matchMusic}) {
        SCOPED_TRACE(path);
        const double decodedSeconds = synth::readMp3(path).seconds();
        const platform::Stream stream = platform::openStream(path);
        ASSERT_NE(stream, nullptr);
        // The content tool's decoder gives the reference; 0.01 s is 441 frames at 44100.
        EXPECT_NEAR(platform::streamLengthSeconds(stream), decodedSeconds, 0.01);
        EXPECT_GE(platform::streamLengthSeconds(stream), 45.0);
    }
}

TEST(SoundLayerOutput, MusicRepeatsWithoutAGapAtTheLoopPoint) {
    for (const char* path : {sound::menuMusic, sound::matchMusic}) {
        SCOPED_TRACE(path);
        const std::vector<float> loop = synth::readMp3(path).left;
        ScratchDir dir;
        // Declared after the scratch folder and before the sound layer is opened: the recording
        // needs the folder, and the driver has to be chosen before soundInit.
        const MixerToFile mixer(dir.file("mix.raw"));
        platform::soundInit(44100, 32);
        ASSERT_TRUE(platform::soundAvailable());
        platform::playStream(platform::musicChannel, platform::openStream(path));
        // One second more than the loop, so the recording covers the loop point even after some
        // leading silence.
        const bool mixed = mixer.waitForFrames(loop.size() + 44100);
        // Closes before the assertion, so a timeout doesn't leave the sound layer open, and before
        // the recording is read.
        platform::soundClose();
        ASSERT_TRUE(mixed);

        // The mixer ran silent until the music started; from there on it must play the loop over and over.
        const std::vector<float> heard = mixer.leftChannel();
        const auto firstSound =
            std::find_if(loop.begin(), loop.end(), [](float s) { return s != 0.0f; }) - loop.begin();
        const auto heardFirst =
            std::find_if(heard.begin(), heard.end(), [](float s) { return s != 0.0f; }) - heard.begin();
        // Aligns both by their first non-zero sample. If the loop's is at frame 3 and the
        // recording's at 10003, the music began at frame 10000.
        const auto start = static_cast<std::size_t>(heardFirst - firstSound);
        ASSERT_GE(heard.size(), start + loop.size() + 4410);
        float worst = 0.0f;
        // Covers a tenth of a second on either side of the loop point. The modulo wraps the index:
        // in a loop of 2000000 frames, 2000005 is compared with frame 5.
        for (std::size_t i = loop.size() - 4410; i < loop.size() + 4410; ++i) {
            worst = std::max(worst, std::fabs(heard[start + i] - loop[i % loop.size()]));
        }
        // Allows about 33 steps of a 16-bit sample, far below an audible gap or shift.
        EXPECT_LT(worst, 1e-3f);
    }
}
