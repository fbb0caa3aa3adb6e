/*
 * Turns the bytes of a replay into a ReplayFile and tells whether this game can play it. The file
 * is loaded whole and read front to back by one ByteReader. The header comes first, and a fault
 * there refuses the file; then come the blocks, where a fault only ends the frames and fills
 * damage. A record's checksum is compared before its contents are kept, so frames grows by whole
 * blocks. The content check runs last, since it needs the header's names and the game's loaded
 * lists.
 */
#include "replay/replay_file.h"

#include <algorithm>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "match/level_description.h"
#include "match/state_hash.h"
#include "platform/dynamic_error.h"
#include "platform/plain_file.h"
#include "replay/replay_format.h"
#include "shell/content_folder.h"
#include "shell/game_state.h"
#include "shell/name_list.h"
#include "shell/player_name.h"
#include "world/level_map.h"
#include "world/scoreboard.h"

namespace rf = replayFormat;

namespace {

// A five-minute match is a few hundred kilobytes; a file far larger than hours of play is not a replay.
constexpr std::size_t largestFile = 16u << 20;

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::string text, fault;
    switch (platform::readPlainFile(path, largestFile, text, fault)) {
        case platform::FileRead::whole: break;
        case platform::FileRead::tooLarge: error = path + " is too large to be a replay"; return false;
        case platform::FileRead::unreadable: error = path + " " + fault; return false;
        default: error = "cannot open " + path + ": it " + fault; return false;
    }
    bytes.assign(text.begin(), text.end());
    return true;
}

bool inRange(int value, int low, int high) { return value >= low && value <= high; }

// The header body; false when a field is out of its range or the body ends early.
bool readHeaderBody(rf::ByteReader& r, ReplayFile& replay) {
    // The reads follow encodeHeader's order field by field. A read past the end gives 0 or an
    // empty string, so the one test of r.ok() at the bottom covers them all.
    MatchStart& start = replay.start;
    replay.gameVersion = r.text();
    // A stored 0xFFFFFFFF comes out as -1 and is refused by the test for levelIndex >= 0 below.
    start.levelIndex = static_cast<int>(r.u32());
    start.levelFile = r.text();
    replay.levelPictureHash = r.u64();
    start.skill = r.u8();
    start.bloodAmount = r.u8();
    start.wormsMode = r.u8();
    start.musicEnabled = r.u8();
    start.humanCount = r.u8();
    // The count later indexes humanSkins, humanNames and each frame's actions, so it is bounded
    // before the first of them is touched.
    if (start.humanCount > maxHumans) return false;
    start.humanSkins[0] = r.text();
    for (int h = 1; h < start.humanCount; ++h) start.humanSkins[h] = r.text();
    const int botSlots = r.u8();
    // The loop reads as many skins as botSkins has slots; with another count in the file, the seed
    // would be read from the wrong place.
    if (botSlots != botSlotCount) return false;
    for (std::string& skin : start.botSkins) skin = r.text();
    start.seed = r.u32();
    // A network match names the human the recording machine showed and the players; a match at one keyboard
    // holds two at most.
    start.ownHuman = r.left() > 0 ? r.u8() : -1;
    // The human shown must be one of those playing: ownHuman 1 fits a humanCount of 2 but not of
    // 1. A value of -1 stands for a match at one keyboard.
    const bool humansFit = start.ownHuman >= 0 ? start.ownHuman < start.humanCount : start.humanCount <= localHumans;
    bool namesFit = true;
    for (int h = 0; start.ownHuman >= 0 && humansFit && h < start.humanCount; ++h) {
        start.humanNames[h] = r.text();
        // Empty: the skin's name.
        namesFit = namesFit && (start.humanNames[h].empty() || isPlayerName(start.humanNames[h]));
    }
    // Bytes to spare refuse the body just as missing ones do.
    return r.ok() && r.left() == 0 && namesFit && start.levelIndex >= 0 && inRange(start.skill, 0, 3) &&
           inRange(start.bloodAmount, 0, 1) && inRange(start.wormsMode, 0, 1) &&
           inRange(start.musicEnabled, 0, 1) && humansFit;
}

std::optional<ReplayFile> readHeader(const std::string& path, rf::ByteReader& r, std::string& error) {
    char magic[sizeof rf::magic];
    for (char& c : magic) c = static_cast<char>(r.u8());
    // A file shorter than the magic fails ok() and gets the same message.
    if (!r.ok() || std::memcmp(magic, rf::magic, sizeof magic) != 0) {
        error = path + " is not a Kelvo replay";
        return std::nullopt;
    }
    const int version = r.u16();
    // Compared before length and checksum, so a replay of another version is named as such and not
    // called damaged. A version that could not be read falls through to the message for a short
    // header.
    if (r.ok() && version != rf::version) {
        error = path + " is a replay of format version " + std::to_string(version) +
                "; this game reads version " + std::to_string(rf::version);
        return std::nullopt;
    }
    const std::uint32_t bodySize = r.u32();
    // The 4 bytes are the checksum behind the body. checksum() reads through here() without a
    // bounds test, so the length is held against what is left first.
    if (!r.ok() || r.left() < std::size_t{bodySize} + 4) {
        error = "the header of " + path + " is cut short";
        return std::nullopt;
    }
    // A reader of its own confines the fields to the body: a text with too large a length fails
    // there and cannot run on into the checksum or the first block.
    rf::ByteReader body(r.here(), bodySize);
    const std::uint32_t expected = rf::checksum(r.here(), bodySize);
    r.skip(bodySize);
    ReplayFile replay;
    if (r.u32() != expected || !readHeaderBody(body, replay)) {
        error = "the header of " + path + " is damaged";
        return std::nullopt;
    }
    return replay;
}

// One frame record; false when it holds what no recording writes.
bool readFrame(rf::ByteReader& r, const MatchStart& start, FrameInput& frame) {
    // The factor is stored as its float bits, so playback gets exactly the recorded value, with no
    // rounding.
    frame.speedFactor = std::bit_cast<float>(r.u32());
    frame.humanCount = start.humanCount;
    frame.botSteered = 0;
    // The bot-steered bit is accepted only for a network match; otherwise it fails the frame like
    // an unknown action bit.
    const int known = Actions::allBits | (start.ownHuman >= 0 ? rf::botSteeredBit : 0);
    for (int h = 0; h < start.humanCount; ++h) {
        const std::uint8_t bits = r.u8();
        if ((bits & ~known) != 0) return false;
        frame.actions[h].bits = static_cast<std::uint8_t>(bits & Actions::allBits);
        // One bit per human: with humans 0 and 1 both steered, botSteered is 1 | 2 = 3.
        if (bits & rf::botSteeredBit) frame.botSteered = static_cast<std::uint8_t>(frame.botSteered | 1u << h);
    }
    // Zero, negative, infinite and NaN factors fail the frame; the largest allowed factor itself
    // still passes.
    return r.ok() && std::isfinite(frame.speedFactor) && frame.speedFactor > 0.0f &&
           frame.speedFactor <= rf::largestRecordedSpeedFactor;
}

// The checksum that closes a record which began at `start`; false when it is missing or wrong.
bool closes(rf::ByteReader& r, const std::uint8_t* start) {
    // Summed before the next read moves here() past the stored checksum. If the reader has already
    // run out, that read gives 0, and ok() keeps a chance match from counting.
    const std::uint32_t expected = rf::checksum(start, static_cast<std::size_t>(r.here() - start));
    return r.u32() == expected && r.ok();
}

// A block of frames, kept only when all of it is sound.
bool readBlock(rf::ByteReader& r, ReplayFile& replay, bool& lastBlock) {
    // The checksum covers the tag as well, so the record begins one byte back.
    const std::uint8_t* start = r.here() - 1;  // the tag was read
    const int count = r.u8();
    const std::uint64_t hash = r.u64();
    // The count byte can say up to 255, while the array below holds framesPerBlock, so this has to
    // come before the loop.
    if (count < 1 || count > rf::framesPerBlock) return false;
    FrameInput frames[rf::framesPerBlock];
    for (int i = 0; i < count; ++i) {
        if (!readFrame(r, replay.start, frames[i])) return false;
    }
    // Nothing is added to replay until this passes. A bad block therefore leaves neither its hash
    // nor some of its frames, and blockHashes[i] stays the hash before frame 64 * i.
    if (!closes(r, start)) return false;
    replay.blockHashes.push_back(hash);
    replay.frames.insert(replay.frames.end(), frames, frames + count);
    // A full block may be followed by another or by the end, a shorter one only by the end.
    lastBlock = count < rf::framesPerBlock;
    return true;
}

bool readEnd(rf::ByteReader& r, ReplayFile& replay) {
    const std::uint8_t* start = r.here() - 1;
    const std::uint32_t frameTotal = r.u32();
    const int rows = r.u8();
    if (rows > Scoreboard::capacity) return false;
    std::vector<RecordedRow> table(static_cast<std::size_t>(rows));
    for (RecordedRow& row : table) {
        row.id = static_cast<int>(r.u32());
        row.frags = static_cast<int>(r.u32());
    }
    const std::uint64_t hash = r.u64();
    // A file that lost a whole block in the middle still has sound checksums, and the total gives
    // it away: 192 frames stated, 128 read. Nothing may follow the end record.
    if (!closes(r, start) || frameTotal != replay.frames.size() || r.left() != 0) return false;
    replay.finalTable = std::move(table);
    replay.finalHash = hash;
    replay.complete = true;
    return true;
}

// Returns with either complete set or damage filled, never both and never neither.
void readFrames(const std::string& path, rf::ByteReader& r, ReplayFile& replay) {
    bool lastBlock = false;
    for (;;) {
        // Built anew each round, since the messages give the number of frames kept so far.
        const std::string after = " after frame " + std::to_string(replay.frames.size());
        if (r.left() == 0) {
            replay.damage = path + " is cut short" + after + ", before its end";
            return;
        }
        const std::uint8_t tag = r.u8();
        if (tag == rf::endTag) {
            if (!readEnd(r, replay)) {
                // ok() is false only once a read ran past the end; a wrong checksum or count in
                // bytes that are present leaves it true, which separates damaged from cut short.
                replay.damage = path + (r.ok() ? " is damaged" : " is cut short") + after + ", in its end";
            }
            return;
        }
        // A block after a short one would begin at a frame that is no multiple of 64, and the
        // periodic hashes would no longer line up.
        if (tag != rf::blockTag || lastBlock || !readBlock(r, replay, lastBlock)) {
            replay.damage = path + (r.ok() ? " is damaged" : " is cut short") + after;
            return;
        }
    }
}

}  // namespace

std::optional<ReplayFile> readReplay(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes, error)) return std::nullopt;
    rf::ByteReader r(bytes.data(), bytes.size());
    std::optional<ReplayFile> replay = readHeader(path, r, error);
    // Damage among the frames does not refuse the file: the caller gets the replay and has to look
    // at damage or complete.
    if (replay) readFrames(path, r, *replay);
    return replay;
}

namespace {

bool listHolds(const NameList& list, const std::string& file) {
    for (int i = 0; i < list.count; ++i) {
        if (file == list.entries[i].file.data()) return true;
    }
    return false;
}

// Names from the file are only ever looked up in the game's own lists, never opened as they stand.
std::string fileProblem(const NameList& list, const std::string& file, const char* what,
                        const char* listName) {
    if (!listHolds(list, file)) {
        return std::string("the ") + what + " " + file + " of the replay is not in this game's " + listName +
               " list";
    }
    if (!std::filesystem::is_regular_file(contentPath(file)))
        return std::string("the ") + what + " " + file + " is missing";
    return {};
}

}  // namespace

// Gives the first problem found, in the order level, human skins, bot skins, level picture.
std::string replayContentProblem(const ReplayFile& replay) {
    const MatchStart& start = replay.start;
    std::string problem = fileProblem(*game.levelList, start.levelFile, "level", "level");
    // With humanCount 0 this is 1, because the header carries player 1's skin even then.
    const int humansMade = std::max(start.humanCount, 1);
    for (int h = 0; h < humansMade && problem.empty(); ++h) {
        problem = fileProblem(*game.skinList, start.humanSkins[h], "skin", "skin");
    }
    for (const std::string& skin : start.botSkins) {
        if (problem.empty() && !skin.empty()) problem = fileProblem(*game.skinList, skin, "skin", "skin");
    }
    // Returning here keeps the code below from opening a level file whose name the list does not
    // hold.
    if (!problem.empty()) return problem;
    try {
        const LevelDescription level(start.levelFile);
        const LevelMap map(pathNamedIn(level.picturePath, start.levelFile));
        // Catches a picture changed under an unchanged file name, on which the recorded inputs
        // could play out differently.
        if (hashBytes(map.picture.bytes.get(), map.picture.byteCount()) != replay.levelPictureHash) {
            return "the level " + start.levelFile + " has another picture than the one recorded";
        }
    } catch (const platform::DynamicError& failure) {
        return failure.what();
    }
    return {};
}

std::optional<ReplayFile> readPlayableReplay(const std::string& path, std::string& error) {
    std::optional<ReplayFile> replay = readReplay(path, error);
    if (!replay) return std::nullopt;
    // On success this leaves error empty, whatever it held before. A replay with damage passes
    // too, with the frames that were kept.
    error = replayContentProblem(*replay);
    if (!error.empty()) return std::nullopt;
    return replay;
}
