/*
 * Turns numbers and text into a packet's bytes and back. Wider numbers are built from u8, low byte
 * first, so each direction has one bounds check: u8 in the writer, take in the reader. A failure
 * sets a flag that stays set, and calls after it do no harm.
 */
#include "net/packet.h"

#include <algorithm>

void PacketWriter::u8(std::uint32_t value) {
    if (length + 1 > capacity) {
        overflowed = true;
        return;
    }
    bytes[length++] = static_cast<std::uint8_t>(value);
}

void PacketWriter::u16(std::uint32_t value) {
    // The cast in u8 keeps only the low byte, so 0x1234 goes out as 0x34, then 0x12.
    u8(value);
    u8(value >> 8);
}

void PacketWriter::u32(std::uint32_t value) {
    u16(value);
    u16(value >> 16);
}

void PacketWriter::u64(std::uint64_t value) {
    u32(static_cast<std::uint32_t>(value));
    u32(static_cast<std::uint32_t>(value >> 32));
}

void PacketWriter::text(const std::string& value, std::size_t maxLength) {
    const std::size_t count = std::min({value.size(), maxLength, std::size_t{255}});
    u8(static_cast<std::uint32_t>(count));
    for (std::size_t i = 0; i < count; ++i) u8(static_cast<unsigned char>(value[i]));
}

bool PacketReader::take(std::size_t count) {
    // position never passes length, so this subtraction cannot wrap, as position + count could.
    if (bad || length - position < count) {
        bad = true;
        return false;
    }
    return true;
}

std::uint32_t PacketReader::u8() {
    if (!take(1)) return 0;
    return bytes[position++];
}

std::uint32_t PacketReader::u16() {
    // Read in a statement of its own, because the two sides of | have no fixed order of
    // evaluation.
    const std::uint32_t low = u8();
    return low | u8() << 8;
}

std::uint32_t PacketReader::u32() {
    const std::uint32_t low = u16();
    return low | u16() << 16;
}

std::uint64_t PacketReader::u64() {
    const std::uint64_t low = u32();
    return low | static_cast<std::uint64_t>(u32()) << 32;
}

std::uint32_t PacketReader::u8In(std::uint32_t low, std::uint32_t high) {
    const std::uint32_t value = u8();
    if (value < low || value > high) {
        bad = true;
        return 0;
    }
    return value;
}

std::string PacketReader::text(std::size_t maxLength) {
    // A length over the limit comes back as 0 with bad set, and take then refuses.
    const std::uint32_t count = u8In(0, static_cast<std::uint32_t>(std::min<std::size_t>(maxLength, 255)));
    std::string out;
    if (!take(count)) return out;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t c = bytes[position++];
        // Shown on screen and in the terminal: printable ASCII only.
        if (c < 0x20 || c > 0x7e) bad = true;
        out += static_cast<char>(c);
    }
    if (bad) out.clear();
    return out;
}
