#pragma once

#include <cstdint>
#include <string>

// A hash of every file under a folder, names and bytes, in name order: two machines of a network match
// must play the same levels, skins and pictures. A folder that cannot be read hashes as empty.
std::uint64_t contentHash(const std::string& folder);
