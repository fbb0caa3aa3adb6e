#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "net/protocol.h"

// A hash of every file under a folder, names and bytes, in name order: two machines of a network match
// must play the same levels, skins and pictures. A folder that cannot be read hashes as empty.
std::uint64_t contentHash(const std::string& folder);

// One of the player's own levels or skins in the lists: its name and the hash of every file of its folder
// (its description, pictures, sheet and sounds; what it names lies there or in base/).
struct OwnContent {
    bool level = false;
    std::string name;
    std::uint64_t hash = 0;
};

// What a network match depends on: every file under the game's base/, and each entry of the skin and level
// lists by its name and, for a player's own entry (which lives under another path on each machine), every
// file of its folder.
struct GameContent {
    std::uint64_t whole = 0;
    std::uint64_t base = 0;
    std::vector<OwnContent> own;
};
GameContent gameContent();

// The hello's account of the content: the hashes and the first own entries in short.
void describeContent(const GameContent& content, net::Hello& hello);

// What differs between the host's content and a joiner's hello, as the host's notice says it ("its base/
// differs", "its own level plateau differs", "it lacks the level plateau") and as the joiner is told.
struct ContentDifference {
    std::string notice;
    std::string reason;
};
ContentDifference contentDifference(const GameContent& host, const net::Hello& joiner);
