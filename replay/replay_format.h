#pragma once

// The replay file, all numbers little-endian:
//   header: magic, format version, length of the rest, then game version, level list entry, level file, hash
//           of the level picture, settings, roster (human and bot skins by file), seed, for a network match
//           the human the recording machine showed and every human's player's name, and its checksum;
//   blocks: one per 64 frames (the last may be shorter): tag, frame count, the match state hash before its
//           first frame, one record per frame (speed factor bits, one byte of actions per human, whose top bit
//           in a network match says the bots' rules steered that human), checksum;
//   end:    tag, frames in all, the final table (id and frags per row), the final state hash, checksum.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "match/frame_input.h"
#include "match/match_start.h"

namespace replayFormat {

inline constexpr char magic[8] = {'K', 'E', 'L', 'V', 'O', 'R', 'E', 'P'};
// 2: the terrain enters the state hash band by band; 3: a network match's players' names.
constexpr std::uint16_t version = 3;
constexpr int framesPerBlock = 64;
constexpr std::uint8_t blockTag = 'F';
constexpr std::uint8_t endTag = 'E';
constexpr std::size_t longestName = 255;
constexpr std::uint8_t botSteeredBit = 0x80;
// Fighters move a pixel at a time, so a frame costs as much as its speed factor: more would never finish.
constexpr float largestRecordedSpeedFactor = 1000.0f;
constexpr std::size_t blockCapacity = 2 + 8 + framesPerBlock * (4 + maxHumans) + 4;

std::uint32_t checksum(const std::uint8_t* bytes, std::size_t count);

// Appends little-endian numbers and short strings to a buffer.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out(out) {}
    void u8(std::uint8_t value) { out.push_back(value); }
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void u64(std::uint64_t value);
    void text(const std::string& value);  // a length byte, then at most longestName bytes

private:
    std::vector<std::uint8_t>& out;
};

// Reads what ByteWriter wrote, never past the end: a read beyond it gives 0 and leaves ok() false.
class ByteReader {
public:
    ByteReader(const std::uint8_t* bytes, std::size_t size) : bytes(bytes), size(size) {}
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    std::string text();
    bool ok() const { return good; }
    std::size_t left() const { return size - at; }
    const std::uint8_t* here() const { return bytes + at; }
    // Steps over bytes already looked at through here(); false when fewer are left.
    bool skip(std::size_t count);

private:
    bool take(std::size_t count);

    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 0;
    bool good = true;
};

// What the header holds beside the match's start.
struct HeaderFacts {
    std::string gameVersion;
    std::uint64_t levelPictureHash = 0;
};

// The whole header: magic, version, length, body, checksum.
std::vector<std::uint8_t> encodeHeader(const MatchStart& start, const HeaderFacts& facts);

}  // namespace replayFormat
