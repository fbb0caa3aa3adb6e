// MP3 loops written by the content tool come back frame for frame.
#include "tools/assets/sound_mp3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/sound_library.h"
#include "support/fixtures.h"

namespace {

// A loop of an odd length, different on each side, with one loud click to find its place by.
synth::StereoWave testLoop(std::size_t frames) {
    synth::StereoWave wave;
    wave.left.resize(frames);
    wave.right.resize(frames);
    // The sides carry different tones, 440 and 660 Hz, so swapped or merged channels don't match.
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / wave.rate;
        wave.left[i] = static_cast<float>(0.3 * std::sin(6.283185307 * 440.0 * t));
        wave.right[i] = static_cast<float>(0.3 * std::sin(6.283185307 * 660.0 * t));
    }
    // At 0.95 against tones of 0.3, the click stays the loudest frame even after lossy coding.
    wave.left[frames / 3] = 0.95f;
    return wave;
}

std::size_t loudestFrame(const std::vector<float>& samples) {
    std::size_t best = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The strict comparison keeps the first of equally loud frames.
        if (std::fabs(samples[i]) > std::fabs(samples[best])) best = i;
    }
    return best;
}

}  // namespace

TEST(Mp3Loop, DecodesToExactlyTheFramesThatWentIn) {
    ScratchDir dir;
    // 45334 frames aren't a multiple of MP3's 1152-sample frames, so padding must be trimmed for
    // the lengths to match.
    const synth::StereoWave loop = testLoop(44100 + 1234);
    synth::writeMp3(dir.file("loop.mp3"), loop);
    const synth::StereoWave decoded = synth::readMp3(dir.file("loop.mp3"));
    EXPECT_EQ(decoded.rate, 44100);
    ASSERT_EQ(decoded.left.size(), loop.left.size());
    ASSERT_EQ(decoded.right.size(), loop.right.size());
    // The click has to return at frame 15111 exactly; a shift by one frame fails.
    EXPECT_EQ(loudestFrame(decoded.left), loop.left.size() / 3);
    // MP3 is lossy, so sample values are only compared roughly.
    EXPECT_NEAR(decoded.right[1000], loop.right[1000], 0.05f);
}

TEST(Mp3Loop, TheSoundLayerSeesTheSameLength) {
    ScratchDir dir;
    synth::writeMp3(dir.file("loop.mp3"), testLoop(2 * 44100 + 77));
    platform::soundInit(44100, 32);
    ASSERT_TRUE(platform::soundAvailable());
    const platform::Stream stream = platform::openStream(dir.file("loop.mp3"));
    ASSERT_NE(stream, nullptr);
    // The tolerance is about 44 frames, far less than one MP3 frame of padding.
    EXPECT_NEAR(platform::streamLengthSeconds(stream), (2 * 44100 + 77) / 44100.0, 0.001);
    platform::soundClose();
}

TEST(Mp3Loop, FilesWithoutFramesAreRefused) {
    ScratchDir dir;
    // Covers both a readable file without MP3 frames and a file that doesn't exist.
    EXPECT_THROW(synth::readMp3(dir.write("words.mp3", "no frames in here")), std::runtime_error);
    EXPECT_THROW(synth::readMp3(dir.file("absent.mp3")), std::runtime_error);
}
