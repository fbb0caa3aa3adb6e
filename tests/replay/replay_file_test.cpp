/*
 * Damages a recorded match byte by byte and checks what readReplay and replayContentProblem say
 * about it. The fixture records 150 frames, which are stored in blocks of 64, 64 and 22 between a
 * header and an end, and keeps the file's bytes for the tests to copy and change. verdictOn writes
 * such a copy and gives back one message, whether the file was refused or plays in part. The
 * offsets used here repeat the file's layout by hand, so a change of the format has to be carried
 * over to them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "replay/replay_format.h"
#include "replay_fixture.h"
#include "support/hostile_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads raw characters, so no white space is skipped. A file that cannot be opened gives an empty
// result.
Bytes readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The header is 8 bytes of magic, 2 of version, 4 of body length (little-endian, at byte 10), the
// body and a 4-byte checksum. A body of 100 bytes makes 118. The bytes must number at least 14.
std::size_t headerSize(const Bytes& bytes) {
    const std::size_t body =
        bytes[10] | bytes[11] << 8 | bytes[12] << 16 | static_cast<std::size_t>(bytes[13]) << 24;
    return 8 + 2 + 4 + body + 4;
}

// The recording with its header written again for another start.
Bytes withStart(const Bytes& bytes, const MatchStart& start, std::uint64_t pictureHash) {
    replayFormat::HeaderFacts facts;
    facts.gameVersion = "test";
    facts.levelPictureHash = pictureHash;
    Bytes out = replayFormat::encodeHeader(start, facts);
    // Everything after the old header is kept as it was. The two headers may differ in length, so
    // the old one is measured and not assumed.
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(headerSize(bytes)), bytes.end());
    return out;
}

constexpr int recordedFrames = 150;  // two whole blocks and a short one

class ReplayFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        HeadlessSettings settings;
        settings.bots = 2;
        recordMatch(settings, recordedFrames, path);
        recording = readBytes(path);
        // Makes sure there are bytes after the header, which the offsets into the blocks depend
        // on.
        ASSERT_GT(recording.size(), headerSize(recording));
    }

    // The message of a refused file, or the damage of one that plays in part (empty when it plays whole).
    std::string verdictOn(const Bytes& bytes, std::size_t* framesLeft = nullptr) {
        writeBytes(damaged, bytes);
        std::string error;
        const std::optional<ReplayFile> replay = readReplay(damaged, error);
        // A refused file leaves framesLeft untouched, so callers set it to 0 beforehand.
        if (!replay) return error;
        if (framesLeft) *framesLeft = replay->frames.size();
        return replay->damage;
    }

    // Declared first because both paths below are made from its folder.
    TinyBase base;
    HeadlessGame headless;
    std::string path = base.dir.file("match.kelvo-replay");
    std::string damaged = base.dir.file("damaged.kelvo-replay");
    Bytes recording;
};

TEST_F(ReplayFileTest, EachKindOfDamageGetsItsMessageAndKeepsTheFramesBeforeIt) {
    const std::size_t header = headerSize(recording);
    // A tag and a count, an 8-byte hash, then for each frame a 4-byte speed factor and one byte of
    // actions per human, then a checksum: 2 + 8 + 320 + 4 = 334 bytes. A block is kept or dropped
    // whole. Byte 30 of the second block lies in its frame (30 - 10) / 5 = 4, yet all 64 of that
    // block go and only the first 64 frames remain.
    const std::size_t block = 2 + 8 + 64 * (4 + 1) + 4;     // one human
    // 1 + 4 + 1 + 24 + 8 + 4 = 42 bytes. The rows are one human and two bots, so another number of
    // players in SetUp changes this.
    const std::size_t endSize = 1 + 4 + 1 + 3 * 8 + 8 + 4;  // three rows in the table
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
        std::string message;
        std::size_t framesLeft;
    };
    const Case cases[] = {
        {"not a replay", [](Bytes& b) { b.resize(5); }, damaged + " is not a Kelvo replay", 0},
        {"wrong magic", [](Bytes& b) { b[0] = 'X'; }, damaged + " is not a Kelvo replay", 0},
        {"an older version", [](Bytes& b) { b[8] = 1; },
         damaged + " is a replay of format version 1; this game reads version " + std::to_string(replayFormat::version), 0},
        {"header cut short", [](Bytes& b) { b.resize(30); }, "the header of " + damaged + " is cut short", 0},
        {"header flipped", [&](Bytes& b) { b[header - 9] ^= 0x10; },
         "the header of " + damaged + " is damaged", 0},
        {"frames cut short", [&](Bytes& b) { b.resize(header + block + 40); },
         damaged + " is cut short after frame 64", 64},
        {"frame flipped", [&](Bytes& b) { b[header + block + 30] ^= 0x01; },
         damaged + " is damaged after frame 64", 64},
        {"no end", [&](Bytes& b) { b.resize(b.size() - endSize); },
         damaged + " is cut short after frame 150, before its end", 150},
        {"end cut short", [](Bytes& b) { b.resize(b.size() - 9); },
         damaged + " is cut short after frame 150, in its end", 150},
        {"end flipped", [](Bytes& b) { b[b.size() - 6] ^= 0x80; },
         damaged + " is damaged after frame 150, in its end", 150},
        {"bytes after the end", [](Bytes& b) { b.push_back(0); },
         damaged + " is damaged after frame 150, in its end", 150},
    };
    // The untouched recording must pass first, or the messages below would prove nothing about the
    // damage.
    EXPECT_EQ(verdictOn(recording), "");
    for (const Case& c : cases) {
        Bytes bytes = recording;
        c.damage(bytes);
        std::size_t framesLeft = 0;
        EXPECT_EQ(verdictOn(bytes, &framesLeft), c.message) << c.what;
        EXPECT_EQ(framesLeft, c.framesLeft) << c.what;
    }
}

TEST_F(ReplayFileTest, AReplayThatIsNoPlainFileOrCannotBeReadIsRefusedWithAMessage) {
    for (const HostileFile& hostile : hostileFiles) {
        const std::string path = base.dir.file("hostile-" + std::to_string(static_cast<int>(hostile.kind)));
        makeHostileFile(path, hostile.kind);
        std::string error;
        std::optional<ReplayFile> replay;
        EXPECT_NO_THROW(replay = readReplay(path, error)) << hostile.what;
        EXPECT_FALSE(replay) << hostile.what;
        // The size limit for replays has its own wording, so the sparse file is the one kind whose
        // shared text does not apply.
        const std::string says = hostile.kind == HostileKind::sparse ? "is too large to be a replay" : hostile.says;
        EXPECT_NE(error.find(path), std::string::npos) << hostile.what << ": " << error;
        EXPECT_NE(error.find(says), std::string::npos) << hostile.what << ": " << error;
    }
}

TEST_F(ReplayFileTest, EveryCutAndEveryFlippedByteIsNoticed) {
    // Starts with an empty file and stops one byte short of the whole.
    for (std::size_t size = 0; size < recording.size(); ++size) {
        const Bytes cut(recording.begin(), recording.begin() + static_cast<std::ptrdiff_t>(size));
        ASSERT_NE(verdictOn(cut), "") << "cut to " << size << " bytes";
    }
    for (std::size_t at = 0; at < recording.size(); ++at) {
        Bytes flipped = recording;
        // The flipped bit moves with the position. Byte 13, the highest of the header's length,
        // gets bit 5, so the header claims 536870912 bytes more than it has and must be noticed as
        // damage.
        flipped[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
        ASSERT_NE(verdictOn(flipped), "") << "byte " << at << " flipped";
    }
}

TEST_F(ReplayFileTest, ARecordedSpeedFactorNoFrameCouldTakeIsDamage) {
    const ReplayFile replay = readOrFail(path);
    // Frame 3 with a speed factor of 1e6, its block's checksum made good again.
    Bytes bytes = recording;
    // Ten bytes of tag, count and hash come before the frames, so frame 3, counted from 0, begins
    // at byte 10 + 15 = 25 of the block.
    const std::size_t frame = headerSize(bytes) + 10 + 3 * 5;
    const float huge = 1e6f;
    std::memcpy(&bytes[frame], &huge, 4);
    const std::size_t blockEnd = headerSize(bytes) + 10 + 64 * 5;
    // The checksum covers the block from its tag to its last frame, without the checksum itself.
    // Being right again, it leaves the speed factor as the only thing to object to.
    const std::uint32_t sum = replayFormat::checksum(&bytes[headerSize(bytes)], blockEnd - headerSize(bytes));
    for (int i = 0; i < 4; ++i) bytes[blockEnd + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    // Frames 0 to 2 were sound, but the block falls as a whole, so nothing is left.
    EXPECT_EQ(verdictOn(bytes), damaged + " is damaged after frame 0");
    EXPECT_EQ(replay.frames.size(), static_cast<std::size_t>(recordedFrames));
}

TEST_F(ReplayFileTest, AReplayNeedsTheLevelAndSkinsItWasRecordedWith) {
    const ReplayFile replay = readOrFail(path);
    ASSERT_EQ(replayContentProblem(replay), "");
    const MatchStart start = replay.start;
    struct Case {
        const char* what;
        std::function<Bytes()> change;
        std::string problem;
    };
    const Case cases[] = {
        {"a level of another list",
         [&] {
             MatchStart other = start;
             // The game's list decides, not whether a file of this name exists.
             other.levelFile = "/etc/passwd";
             return withStart(recording, other, replay.levelPictureHash);
         },
         "the level /etc/passwd of the replay is not in this game's level list"},
        {"a skin of another list",
         [&] {
             MatchStart other = start;
             other.botSkins[1] = "base/skins/zulu.txt";
             return withStart(recording, other, replay.levelPictureHash);
         },
         "the skin base/skins/zulu.txt of the replay is not in this game's skin list"},
        {"another picture", [&] { return withStart(recording, start, replay.levelPictureHash ^ 1); },
         "the level base/maps/arena.txt has another picture than the one recorded"},
    };
    for (const Case& c : cases) {
        writeBytes(damaged, c.change());
        EXPECT_EQ(replayContentProblem(readOrFail(damaged)), c.problem) << c.what;
    }
    // The skin goes first on purpose: once the level is missing as well, the level is what gets
    // reported, and the missing skin would not show.
    std::filesystem::remove("base/skins/hotel.txt");
    EXPECT_EQ(replayContentProblem(replay), "the skin base/skins/hotel.txt is missing");
    std::filesystem::remove("base/maps/arena.txt");
    EXPECT_EQ(replayContentProblem(replay), "the level base/maps/arena.txt is missing");
}

TEST_F(ReplayFileTest, AReplayFindsItsLevelAndSkinsInTheContentTheGameFound) {
    const ReplayFile replay = readOrFail(path);
    ScratchDir elsewhere;
    // Relative paths such as base/maps/arena.txt now lead nowhere, so the content can be found
    // only through contentRoot.
    const WorkingFolder inElsewhere(elsewhere.file(""));
    game.contentRoot = base.dir.file("");
    const std::string problem = replayContentProblem(replay);
    // Reset before the check, since game is global and a root left behind would point later tests
    // at this one's folder.
    game.contentRoot.clear();
    EXPECT_EQ(problem, "");
}

}  // namespace
