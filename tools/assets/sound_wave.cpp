/*
 * Converts between mono float samples and the bytes of a WAV file. Writing builds the whole file
 * in memory, a 44-byte header followed by 16-bit samples, and puts it on disk in one go. Reading
 * loads all bytes, then walks the chunks through a bounds-checking reader until it has met the
 * format and then the data, whose channels are averaged into one. Malformed input ends in an
 * exception that carries the file's path.
 */
#include "tools/assets/sound_wave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace synth {

namespace {

// WAV numbers are little-endian, so the low byte goes first: 0x1234 becomes 34 12. Bits above the
// lowest sixteen are dropped.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

void putTag(std::vector<std::uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

std::int16_t toPcm16(float sample) {
    // Clamping comes before scaling because a value such as 1.5 would give 49151, which does not
    // fit 16 bits. Full scale maps to 32767 on both sides, and 0.5 gives 16383.5, which rounds to
    // 16384.
    const float clamped = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

// Reads little-endian values at absolute offsets and turns a read past the end into an exception.
// It keeps references to the bytes and the path, so both must outlive it.
class ByteReader {
public:
    ByteReader(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& path)
        : bytes_(bytes), path_(path) {}

    void need(std::size_t at, std::size_t count) const {
        if (at + count > bytes_.size()) fail("is cut short");
    }
    std::uint32_t u16(std::size_t at) const {
        need(at, 2);
        return bytes_[at] | (bytes_[at + 1] << 8);
    }
    std::uint32_t u32(std::size_t at) const { return u16(at) | (u16(at + 2) << 16); }
    bool tagIs(std::size_t at, const char* tag) const {
        need(at, 4);
        return std::equal(tag, tag + 4, bytes_.begin() + static_cast<std::ptrdiff_t>(at));
    }
    [[noreturn]] void fail(const std::string& why) const {
        throw std::runtime_error("WAV file " + path_.string() + " " + why);
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    const std::vector<std::uint8_t>& bytes_;
    const std::filesystem::path& path_;
};

float pcmSample(const ByteReader& in, std::size_t at, int bits) {
    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 255 becomes about
    // 0.992. The 16-bit ones are signed, hence the cast before dividing: 0x8000 becomes -1.
    if (bits == 8) return (static_cast<int>(in.bytes()[at]) - 128) / 128.0f;
    return static_cast<std::int16_t>(in.u16(at)) / 32768.0f;
}

}  // namespace

float Wave::peak() const {
    float highest = 0.0f;
    for (float s : samples) highest = std::max(highest, std::fabs(s));
    return highest;
}

float StereoWave::peak() const {
    float highest = 0.0f;
    for (float s : left) highest = std::max(highest, std::fabs(s));
    for (float s : right) highest = std::max(highest, std::fabs(s));
    return highest;
}

void writeWav(const std::filesystem::path& path, const Wave& wave) {
    const auto dataBytes = static_cast<std::uint32_t>(wave.samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size counts everything after its own first eight bytes: the 44 header bytes less 8,
    // plus the data.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // integer PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(wave.rate));
    // Bytes per second, then bytes per frame and bits per sample; all three must agree with mono
    // 16-bit samples.
    put32(out, static_cast<std::uint32_t>(wave.rate) * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : wave.samples) put16(out, static_cast<std::uint16_t>(toPcm16(s)));

    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open is caught here too, since writing to an unopened stream leaves it in a failed
    // state.
    if (!file) throw std::runtime_error("could not write " + path.string());
}

WavFile readWav(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("could not open " + path.string());
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    const ByteReader in(bytes, path);
    if (!in.tagIs(0, "RIFF") || !in.tagIs(8, "WAVE")) in.fail("is not a RIFF WAVE file");

    WavFile result;
    bool haveFormat = false;
    std::size_t at = 12;
    // A chunk needs eight bytes for its tag and size, so a shorter remainder ends the walk. Chunks
    // with other tags are skipped by their size.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = in.u32(at + 4);
        const std::size_t body = at + 8;
        if (in.tagIs(at, "fmt ")) {
            in.need(body, 16);
            result.formatTag = static_cast<int>(in.u16(body));
            result.channels = static_cast<int>(in.u16(body + 2));
            result.wave.rate = static_cast<int>(in.u32(body + 4));
            result.bitsPerSample = static_cast<int>(in.u16(body + 14));
            haveFormat = true;
        } else if (in.tagIs(at, "data")) {
            if (!haveFormat) in.fail("has its data before its format");
            if (result.formatTag != 1 || (result.bitsPerSample != 8 && result.bitsPerSample != 16) ||
                result.channels < 1) {
                in.fail("is not 8- or 16-bit PCM");
            }
            // Streamed output may leave the size open; the data then runs to the end of the file.
            const std::size_t available = bytes.size() - body;
            const std::size_t length = std::min<std::size_t>(size, available);
            const std::size_t frameBytes =
                static_cast<std::size_t>(result.channels) * result.bitsPerSample / 8;
            // Whole division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes
            // a frame, give 2 frames.
            const std::size_t frames = length / frameBytes;
            result.wave.samples.resize(frames);
            for (std::size_t f = 0; f < frames; ++f) {
                float sum = 0.0f;
                for (int c = 0; c < result.channels; ++c) {
                    sum += pcmSample(in, body + f * frameBytes + c * (result.bitsPerSample / 8),
                                     result.bitsPerSample);
                }
                result.wave.samples[f] = sum / static_cast<float>(result.channels);
            }
            return result;
        }
        // Chunks are padded to an even length and the pad byte is not counted in the size. A chunk
        // at 12 with size 5 has its body at 20, so the next one starts at 26.
        at = body + size + (size & 1);
    }
    in.fail(haveFormat ? "has no data" : "has no format");
}

}  // namespace synth
