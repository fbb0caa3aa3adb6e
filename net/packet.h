#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Builds one packet in a fixed buffer, numbers little-endian. Writing past the end marks it failed.
class PacketWriter {
public:
    // Eight humans' unacknowledged actions at most.
    static constexpr std::size_t capacity = 640;

    void u8(std::uint32_t value);
    void u16(std::uint32_t value);
    void u32(std::uint32_t value);
    void u64(std::uint64_t value);
    // A length byte and the text, cut at maxLength.
    void text(const std::string& value, std::size_t maxLength);

    const std::uint8_t* data() const { return bytes.data(); }
    std::size_t size() const { return length; }
    bool ok() const { return !overflowed; }

private:
    std::array<std::uint8_t, capacity> bytes{};
    std::size_t length = 0;
    bool overflowed = false;
};

// Reads one received packet. Every read is bounded by its length; reading past the end, or a value out of
// its range, marks the packet bad and yields 0 from then on, so a caller checks ok() once at the end.
class PacketReader {
public:
    PacketReader(const std::uint8_t* data, std::size_t size) : bytes(data), length(size) {}

    std::uint32_t u8();
    std::uint32_t u16();
    std::uint32_t u32();
    std::uint64_t u64();
    // A number that must lie in [low, high].
    std::uint32_t u8In(std::uint32_t low, std::uint32_t high);
    // A length byte and that many printable characters, the length at most maxLength.
    std::string text(std::size_t maxLength);

    void fail() { bad = true; }
    // Every byte read and nothing out of range.
    bool ok() const { return !bad && position == length; }
    bool failed() const { return bad; }

private:
    bool take(std::size_t count);

    const std::uint8_t* bytes;
    std::size_t length;
    std::size_t position = 0;
    bool bad = false;
};
