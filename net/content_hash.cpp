#include "net/content_hash.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <vector>

#include "shell/content_folder.h"
#include "shell/game_state.h"
#include "shell/name_list.h"

namespace {

constexpr std::uint64_t fnvOffset = 1469598103934665603ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

void mix(std::uint64_t& hash, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= fnvPrime;
    }
}

void mixFile(std::uint64_t& hash, const std::filesystem::path& path) {
    std::array<char, 1 << 16> chunk{};
    std::ifstream in(path, std::ios::binary);
    while (in) {
        in.read(chunk.data(), chunk.size());
        mix(hash, chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
}

void mixList(std::uint64_t& hash, const NameList& list) {
    for (int i = 0; i < list.count; ++i) {
        const NameEntry& entry = list.entries[i];
        mix(hash, entry.name.data(), std::strlen(entry.name.data()) + 1);
        mixFile(hash, contentPath(entry.file));
    }
}

}  // namespace

std::uint64_t contentHash(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) files.push_back(fs::relative(it->path(), folder, error));
    }
    std::sort(files.begin(), files.end());
    std::uint64_t hash = fnvOffset;
    for (const fs::path& file : files) {
        const std::string name = file.generic_string();
        mix(hash, name.c_str(), name.size() + 1);
        mixFile(hash, fs::path(folder) / file);
    }
    return hash;
}

std::uint64_t gameContentHash() {
    std::uint64_t hash = contentHash(contentPath("base"));
    if (game.skinList) mixList(hash, *game.skinList);
    if (game.levelList) mixList(hash, *game.levelList);
    return hash;
}
