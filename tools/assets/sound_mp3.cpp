/*
 * Converts between float stereo waves and MP3 files through LAME, so that a loop can come back
 * with the length it had. Writing sets up an encoder, feeds it 16-bit samples and builds the
 * stream in memory, where the first frame gets its tag last, after the flush. Reading decodes the
 * whole file first, then uses the delay and padding from that tag to cut the extra samples off
 * both ends.
 */
#include "tools/assets/sound_mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace synth {

namespace {

// The decoder's own delay on top of the encoder's, in frames.
constexpr int decoderDelay = 528 + 1;
constexpr int bitrateKbps = 192;

struct LameCloser {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
struct HipCloser {
    void operator()(hip_global_flags* hip) const { hip_decode_exit(hip); }
};

// Clamps before scaling because a sample beyond full scale would not fit in 16 bits. 1.0 becomes
// 32767, -1.0 becomes -32767 and 0.5 rounds to 16384.
std::vector<short> toPcm16(const std::vector<float>& samples) {
    std::vector<short> out(samples.size());
    std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
        return static_cast<short>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });
    return out;
}

std::unique_ptr<lame_global_flags, LameCloser> makeEncoder(int rate) {
    std::unique_ptr<lame_global_flags, LameCloser> lame(lame_init());
    if (!lame) throw std::runtime_error("could not start the MP3 encoder");
    lame_set_in_samplerate(lame.get(), rate);
    // Equal input and output rates keep LAME from resampling, which would change the number of
    // frames in the loop.
    lame_set_out_samplerate(lame.get(), rate);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_brate(lame.get(), bitrateKbps);
    lame_set_quality(lame.get(), 3);
    // Reserves the first frame for the tag, at a constant bitrate too. writeMp3 depends on this
    // when it copies the tag over the start of the stream.
    lame_set_bWriteVbrTag(lame.get(), 1);
    // An ID3 tag at the front would push the reserved frame away from byte 0, where writeMp3 puts
    // the LAME tag.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) throw std::runtime_error("the MP3 encoder refused its settings");
    return lame;
}

}  // namespace

void writeMp3(const std::filesystem::path& path, const StereoWave& wave) {
    auto lame = makeEncoder(wave.rate);
    const std::vector<short> left = toPcm16(wave.left);
    const std::vector<short> right = toPcm16(wave.right);
    // The count comes from the left channel alone, so both channels must hold the same number of
    // frames.
    const auto frames = static_cast<int>(left.size());
    // LAME's worst case is 1.25 bytes per frame plus 7200, and the second 7200 leaves room for the
    // flush. 44100 frames give 55125 + 14400 = 69525 bytes.
    std::vector<unsigned char> mp3(static_cast<std::size_t>(frames) * 5 / 4 + 7200 * 2);
    int written = lame_encode_buffer(lame.get(), left.data(), right.data(), frames, mp3.data(),
                                     static_cast<int>(mp3.size()));
    if (written < 0) throw std::runtime_error("MP3 encoding failed for " + path.string());
    const int flushed =
        lame_encode_flush(lame.get(), mp3.data() + written, static_cast<int>(mp3.size()) - written);
    if (flushed < 0) throw std::runtime_error("MP3 encoding failed for " + path.string());
    written += flushed;
    // The encoder left the first frame empty for the tag, which is only known now.
    std::array<unsigned char, 4096> tag{};
    const std::size_t tagBytes = lame_get_lametag_frame(lame.get(), tag.data(), tag.size());
    if (tagBytes == 0 || tagBytes > tag.size()) throw std::runtime_error("no LAME tag for " + path.string());
    std::copy_n(tag.begin(), tagBytes, mp3.begin());

    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(mp3.data()), written);
    if (!file) throw std::runtime_error("could not write " + path.string());
}

StereoWave readMp3(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("could not open " + path.string());
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    std::unique_ptr<hip_global_flags, HipCloser> hip(hip_decode_init());
    if (!hip) throw std::runtime_error("could not start the MP3 decoder");
    hip_set_errorf(hip.get(), nullptr);

    StereoWave decoded;
    std::vector<short> left(1152 * 2);
    std::vector<short> right(1152 * 2);
    mp3data_struct header{};
    int encoderDelay = -1;
    int encoderPadding = -1;
    unsigned char* input = bytes.data();
    std::size_t inputSize = bytes.size();
    // One frame per call; after the first call the decoder works from what it has buffered, and it answers
    // nothing over and over once that is used up.
    for (int idle = 0; idle < 16;) {
        const int got = hip_decode1_headersB(hip.get(), input, inputSize, left.data(), right.data(), &header,
                                             &encoderDelay, &encoderPadding);
        input = nullptr;
        inputSize = 0;
        // An error ends the loop but keeps the frames gathered so far; a file that gave none is
        // rejected below.
        if (got < 0) break;
        if (got == 0) {
            ++idle;
            continue;
        }
        idle = 0;
        // A mono stream fills only the left buffer, so that one serves both sides.
        const auto& other = header.stereo == 1 ? left : right;
        decoded.left.insert(decoded.left.end(), left.begin(), left.begin() + got);
        decoded.right.insert(decoded.right.end(), other.begin(), other.begin() + got);
    }
    if (!header.header_parsed || decoded.left.empty())
        throw std::runtime_error(path.string() + " holds no MP3 frames");
    decoded.rate = header.samplerate;
    for (auto& s : decoded.left) s /= 32768.0f;
    for (auto& s : decoded.right) s /= 32768.0f;
    // Without a LAME tag both values stay at -1 and the wave is left untrimmed.
    if (encoderDelay >= 0 && encoderPadding >= 0) {
        // The decoder makes the sound later still, so more goes from the front and less from the
        // back. A delay of 576 and a padding of 1000 give skip = 576 + 529 = 1105 and drop = 1000
        // - 529 = 471.
        const std::size_t skip = static_cast<std::size_t>(encoderDelay + decoderDelay);
        const std::size_t drop = static_cast<std::size_t>(std::max(0, encoderPadding - decoderDelay));
        const std::size_t keep = decoded.left.size() > skip + drop ? decoded.left.size() - skip - drop : 0;
        for (std::vector<float>* channel : {&decoded.left, &decoded.right}) {
            channel->erase(channel->begin(),
                           channel->begin() + static_cast<std::ptrdiff_t>(std::min(skip, channel->size())));
            channel->resize(keep);
        }
    }
    return decoded;
}

}  // namespace synth
