#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/frame_input.h"
#include "match/match_start.h"

struct RecordedRow {
    int id = 0;
    int frags = 0;
    bool operator==(const RecordedRow&) const = default;
};

// A replay read whole and checked: its start, every frame up to the end or up to the first damage, the
// periodic state hashes and, when the file is whole, its end.
struct ReplayFile {
    MatchStart start;
    std::string gameVersion;
    std::uint64_t levelPictureHash = 0;
    std::vector<FrameInput> frames;
    std::vector<std::uint64_t> blockHashes;  // the state hash before frame 64 * i
    bool complete = false;                   // the end was read
    std::vector<RecordedRow> finalTable;
    std::uint64_t finalHash = 0;
    std::string damage;  // empty when whole; otherwise why the frames stop where they do
};

// Refuses a file that is not a replay of this format, or whose header is cut short or damaged, with the
// reason in error. Frames after a damaged or missing part are left out and the damage said.
std::optional<ReplayFile> readReplay(const std::string& path, std::string& error);

// What this game lacks to play the replay: a level or skin that is not in its lists or not on disk, or a
// level picture other than the recorded one. Empty when it can be played. Needs the lists loaded.
std::string replayContentProblem(const ReplayFile& replay);

// readReplay and then replayContentProblem: a replay this game can play, or nothing with the reason in error.
std::optional<ReplayFile> readPlayableReplay(const std::string& path, std::string& error);
