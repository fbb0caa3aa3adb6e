// Writing and reading the WAV files of the content tool.
#include "tools/assets/sound_wave.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace {

// A RIFF file from its parts: a format chunk with the given fields, then data bytes.
std::string wavBytes(int formatTag, int channels, int rate, int bits, const std::vector<std::uint8_t>& data) {
    std::string out;
    // Appends the low `bytes` bytes of the value, lowest first, as RIFF wants its numbers: 44100
    // (0xAC44) in two bytes becomes 44 AC.
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
    };
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the data.
    put(static_cast<std::uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(static_cast<std::uint32_t>(formatTag), 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame of all channels: 11025 Hz, 2 channels and 8 bits give
    // 22050 and 2.
    put(static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    put(static_cast<std::uint32_t>(channels * bits / 8), 2);
    put(static_cast<std::uint32_t>(bits), 2);
    out += "data";
    put(static_cast<std::uint32_t>(data.size()), 4);
    out.append(data.begin(), data.end());
    return out;
}

std::string writeBinary(const ScratchDir& dir, const std::string& name, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before a caller reads it.
    std::ofstream(dir.file(name), std::ios::binary) << bytes;
    return dir.file(name);
}

}  // namespace

TEST(WavFile, WrittenSamplesReadBackAsMono16BitPcm) {
    ScratchDir dir;
    synth::Wave wave;
    wave.rate = 22050;
    // Both ends of the range and values between. The tolerance of 1e-4 is about three 16-bit
    // steps, so rounding passes and a wrong scale does not.
    wave.samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 0.25f};
    synth::writeWav(dir.file("tone.wav"), wave);

    const synth::WavFile read = synth::readWav(dir.file("tone.wav"));
    EXPECT_EQ(read.formatTag, 1);
    EXPECT_EQ(read.channels, 1);
    EXPECT_EQ(read.bitsPerSample, 16);
    EXPECT_EQ(read.wave.rate, 22050);
    ASSERT_EQ(read.wave.samples.size(), wave.samples.size());
    for (std::size_t i = 0; i < wave.samples.size(); ++i)
        EXPECT_NEAR(read.wave.samples[i], wave.samples[i], 1e-4f);
}

TEST(WavFile, LoudSamplesAreClampedNotWrapped) {
    ScratchDir dir;
    synth::Wave wave;
    // Without clamping, 1.7 scaled to 16 bits would overflow and could come back negative, heard
    // as a loud click.
    wave.samples = {1.7f, -3.0f};
    synth::writeWav(dir.file("loud.wav"), wave);
    const synth::Wave read = synth::readWav(dir.file("loud.wav")).wave;
    EXPECT_NEAR(read.samples[0], 1.0f, 1e-4f);
    EXPECT_NEAR(read.samples[1], -1.0f, 1e-4f);
}

TEST(WavFile, StereoAnd8BitFilesAreMixedToMono) {
    ScratchDir dir;
    // 8-bit stereo: left full up, right silent (128 is the middle of unsigned 8-bit).
    const std::string path = writeBinary(dir, "old.wav", wavBytes(1, 2, 11025, 8, {255, 128, 255, 128}));
    const synth::WavFile read = synth::readWav(path);
    // Channels and bits describe the file as stored, while the wave is already mono: four data
    // bytes make two frames.
    EXPECT_EQ(read.channels, 2);
    EXPECT_EQ(read.bitsPerSample, 8);
    ASSERT_EQ(read.wave.samples.size(), 2u);
    // Left is (255 - 128) / 128 = 127/128 and right is 0, so their mean is 127/256.
    EXPECT_NEAR(read.wave.samples[0], 127.0f / 256.0f, 1e-3f);
}

TEST(WavFile, FilesThatAreNotPcmWavAreRefusedByName) {
    ScratchDir dir;
    // No RIFF header, a format tag other than 1, a sample width of 24 bits, and a header cut at
    // byte 30, before the bits field at byte 34.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"text.wav", "just some words, not a sound"},
        {"float.wav", wavBytes(3, 1, 44100, 32, {0, 0, 0, 0})},
        {"wide.wav", wavBytes(1, 1, 44100, 24, {0, 0, 0})},
        {"cut.wav", wavBytes(1, 1, 44100, 16, {0, 0}).substr(0, 30)},
    };
    for (const auto& [name, bytes] : cases) {
        const std::string path = writeBinary(dir, name, bytes);
        try {
            synth::readWav(path);
            ADD_FAILURE() << name << " was accepted";
        } catch (const std::runtime_error& error) {
            // The message must hold the file name, so that whoever builds the content can tell
            // which file to replace.
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
        }
    }
    EXPECT_THROW(synth::readWav(dir.file("absent.wav")), std::runtime_error);
}
