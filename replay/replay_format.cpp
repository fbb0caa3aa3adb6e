/*
 * Puts numbers and short strings into bytes, lowest byte first, and takes them out again.
 * ByteWriter appends to a vector its caller owns. ByteReader walks a fixed range, and its first
 * read past the end marks it failed for good, so a caller can read a run of fields and ask ok()
 * once. encodeHeader sets the field order that the header's reader has to follow.
 */
#include "replay/replay_format.h"

#include <algorithm>

#include "match/state_hash.h"

namespace replayFormat {

std::uint32_t checksum(const std::uint8_t* bytes, std::size_t count) {
    // Keeps the low 32 bits of the hash.
    return static_cast<std::uint32_t>(hashBytes(bytes, count));
}

void ByteWriter::u16(std::uint16_t value) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void ByteWriter::u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void ByteWriter::u64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
void ByteWriter::text(const std::string& value) {
    // Cut to what one length byte can tell: a 300-byte name is stored as 255 and its first 255
    // bytes.
    const std::size_t length = std::min(value.size(), longestName);
    u8(static_cast<std::uint8_t>(length));
    out.insert(out.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(length));
}

bool ByteReader::take(std::size_t count) {
    // Written as a subtraction because at never passes size, while at + count could wrap. After
    // one failure even a read that would fit is refused.
    if (!good || count > size - at) {
        good = false;
        return false;
    }
    return true;
}

bool ByteReader::skip(std::size_t count) {
    if (!take(count)) return false;
    at += count;
    return true;
}

std::uint8_t ByteReader::u8() { return take(1) ? bytes[at++] : 0; }
std::uint16_t ByteReader::u16() {
    if (!take(2)) return 0;
    const auto value = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    at += 2;
    return value;
}
std::uint32_t ByteReader::u32() {
    if (!take(4)) return 0;
    std::uint32_t value = 0;
    // Goes from the last byte down, so the first byte ends up lowest: 01 02 00 00 gives 0x0201 =
    // 513.
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[at + i];
    at += 4;
    return value;
}
std::uint64_t ByteReader::u64() {
    if (!take(8)) return 0;
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | bytes[at + i];
    at += 8;
    return value;
}
std::string ByteReader::text() {
    const std::size_t length = u8();
    // If the length byte itself was missing, length is 0, but take still fails because good is
    // already false.
    if (!take(length)) return {};
    std::string value(reinterpret_cast<const char*>(bytes + at), length);
    at += length;
    return value;
}

std::vector<std::uint8_t> encodeHeader(const MatchStart& start, const HeaderFacts& facts) {
    std::vector<std::uint8_t> body;
    ByteWriter w(body);
    w.text(facts.gameVersion);
    w.u32(static_cast<std::uint32_t>(start.levelIndex));
    w.text(start.levelFile);
    w.u64(facts.levelPictureHash);
    w.u8(static_cast<std::uint8_t>(start.skill));
    w.u8(static_cast<std::uint8_t>(start.bloodAmount));
    w.u8(static_cast<std::uint8_t>(start.wormsMode));
    w.u8(static_cast<std::uint8_t>(start.musicEnabled));
    w.u8(static_cast<std::uint8_t>(start.humanCount));
    // Player 1 is made even in a match without humans, so its skin is always there.
    w.text(start.humanSkins[0]);
    for (int h = 1; h < start.humanCount; ++h) w.text(start.humanSkins[h]);
    w.u8(static_cast<std::uint8_t>(start.botSkins.size()));
    for (const std::string& skin : start.botSkins) w.text(skin);
    w.u32(start.seed);
    // No flag marks these fields: the reader takes any bytes left after the seed as a network
    // match's.
    if (start.ownHuman >= 0) {
        w.u8(static_cast<std::uint8_t>(start.ownHuman));
        for (int h = 0; h < start.humanCount; ++h) w.text(start.humanNames[h]);
    }

    std::vector<std::uint8_t> header(std::begin(magic), std::end(magic));
    ByteWriter h(header);
    h.u16(version);
    // The length counts the body alone, without the checksum behind it.
    h.u32(static_cast<std::uint32_t>(body.size()));
    header.insert(header.end(), body.begin(), body.end());
    h.u32(checksum(body.data(), body.size()));
    return header;
}

}  // namespace replayFormat
