#pragma once

#include <cstdint>
#include <string>

// A hash of every file under a folder, names and bytes, in name order: two machines of a network match
// must play the same levels, skins and pictures. A folder that cannot be read hashes as empty.
std::uint64_t contentHash(const std::string& folder);

// What a network match depends on: every file under the game's base/, and each entry of the skin and level
// lists by its name and the bytes of the file it names (a player's own entries live elsewhere, under
// another path on each machine).
std::uint64_t gameContentHash();
