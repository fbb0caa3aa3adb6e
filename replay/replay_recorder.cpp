/*
 * Turns a match into a byte stream of a header, checksummed blocks of frames and an end record.
 * recordFrame() fills `block`, closeBlock() seals it and passes it to write(), and flush() empties
 * the buffer into the file. open() comes first; after a failure `file` is null and the other calls
 * do nothing, so the match can go on calling them.
 */
#include "replay/replay_recorder.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <iostream>

#include "match/match_start.h"
#include "match/state_hash.h"
#include "platform/timer.h"
#include "shell/game_identity.h"
#include "shell/game_state.h"
#include "world/level_map.h"
#include "world/scoreboard.h"

namespace rf = replayFormat;

namespace {

constexpr double flushEverySeconds = 1.0;

// Stores the low `bytes` bytes, lowest first, whatever the machine's byte order: 0x1234 in 2 bytes
// becomes 34 12. The count returned moves the caller's position on.
std::size_t put(std::uint8_t* at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return static_cast<std::size_t>(bytes);
}

}  // namespace

ReplayRecorder::~ReplayRecorder() {
    if (!file) return;
    closeBlock();
    close();
}

bool ReplayRecorder::open(const std::string& path, const MatchStart& start) {
    finalPath = path;
    partPath = path + ".part";
    humanCount = start.humanCount;
    frames = 0;
    blockUsed = 0;
    bufferUsed = 0;
    failed = false;
    file = std::fopen(partPath.c_str(), "wb");
    if (!file) {
        failed = true;
        std::cerr << "kelvo: cannot write the replay " << partPath << ": " << std::strerror(errno)
                  << "; this match is not recorded\n";
        return false;
    }
    rf::HeaderFacts facts;
    facts.gameVersion = gameVersion;
    const Image& terrain = game.levelMap->picture;
    facts.levelPictureHash = hashBytes(terrain.bytes.get(), terrain.byteCount());
    const std::vector<std::uint8_t> header = rf::encodeHeader(start, facts);
    write(header.data(), header.size());
    lastFlush = platform::nowSeconds();
    // Flushed at once so that a file that cannot be written shows before the first frame: fail()
    // then clears `file` and recording() is false.
    flush();
    return recording();
}

void ReplayRecorder::recordFrame(const FrameInput& input, const std::uint64_t* startHash) {
    if (!file) return;
    // A block is its tag, a frame count and the 8-byte hash, then 4 bytes of speed and one byte
    // per human for each frame. With two humans a frame takes 6 bytes.
    if (frames % rf::framesPerBlock == 0) {
        closeBlock();
        block[0] = rf::blockTag;
        block[1] = 0;
        blockUsed = 2 + put(&block[2], startHash ? *startHash : matchStateHash(), 8);
    }
    blockUsed += put(&block[blockUsed], std::bit_cast<std::uint32_t>(input.speedFactor), 4);
    for (int h = 0; h < humanCount; ++h) {
        const std::uint8_t steered = input.steeredByBot(h) ? replayFormat::botSteeredBit : 0;
        block[blockUsed++] = static_cast<std::uint8_t>(input.actions[h].bits | steered);
    }
    // Counted inside the block itself, so one closed early still tells how many frames it holds.
    ++block[1];
    ++frames;
    if (platform::nowSeconds() - lastFlush >= flushEverySeconds) flush();
}

// Must run while the match state still stands, since the scores and the last hash are read here.
// With two scores the record is 1 + 4 + 1 + 16 + 8 + 4 = 34 bytes, the last 4 a checksum of the 30
// before them.
void ReplayRecorder::finish() {
    if (!file) return;
    closeBlock();
    std::vector<std::uint8_t> end;
    rf::ByteWriter w(end);
    w.u8(rf::endTag);
    w.u32(static_cast<std::uint32_t>(frames));
    const Scoreboard& board = *game.scoreboard;
    w.u8(static_cast<std::uint8_t>(board.count));
    for (int i = 0; i < board.count; ++i) {
        w.u32(static_cast<std::uint32_t>(board.entries[i].id));
        w.u32(static_cast<std::uint32_t>(board.entries[i].frags));
    }
    w.u64(matchStateHash());
    w.u32(rf::checksum(end.data(), end.size()));
    write(end.data(), end.size());
    close();
}

// A block ends with the checksum of everything in it; only whole blocks go to the buffer.
void ReplayRecorder::closeBlock() {
    if (blockUsed == 0) return;
    blockUsed += put(&block[blockUsed], rf::checksum(block.data(), blockUsed), 4);
    write(block.data(), blockUsed);
    blockUsed = 0;
}

void ReplayRecorder::write(const std::uint8_t* bytes, std::size_t count) {
    while (file && count > 0) {
        // When this flush fails the buffer stays full and `file` is null: nothing more is copied
        // and the loop ends.
        if (bufferUsed == buffer.size()) flush();
        const std::size_t room = std::min(count, buffer.size() - bufferUsed);
        std::memcpy(&buffer[bufferUsed], bytes, room);
        bufferUsed += room;
        bytes += room;
        count -= room;
    }
}

void ReplayRecorder::flush() {
    lastFlush = platform::nowSeconds();
    if (!file) return;
    if (std::fwrite(buffer.data(), 1, bufferUsed, file) != bufferUsed || std::fflush(file) != 0) {
        fail("write");
        return;
    }
    bufferUsed = 0;
}

void ReplayRecorder::fail(const char* what) {
    std::cerr << "kelvo: cannot " << what << " the replay " << partPath << ": " << std::strerror(errno)
              << "; the rest of this match is not recorded\n";
    if (file) std::fclose(file);
    file = nullptr;
    failed = true;
}

void ReplayRecorder::close() {
    flush();
    if (!file) return;
    std::FILE* closing = file;
    // Cleared before closing, so that fail() does not close the same file a second time.
    file = nullptr;
    if (std::fclose(closing) != 0) {
        fail("close");
        return;
    }
    if (std::rename(partPath.c_str(), finalPath.c_str()) != 0) {
        std::cerr << "kelvo: cannot name the replay " << finalPath << ": " << std::strerror(errno) << "\n";
    }
}
