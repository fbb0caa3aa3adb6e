#include "net/content_hash.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr std::uint64_t fnvOffset = 1469598103934665603ull;
constexpr std::uint64_t fnvPrime = 1099511628211ull;

void mix(std::uint64_t& hash, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= fnvPrime;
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
    std::array<char, 1 << 16> chunk{};
    for (const fs::path& file : files) {
        const std::string name = file.generic_string();
        mix(hash, name.c_str(), name.size() + 1);
        std::ifstream in(fs::path(folder) / file, std::ios::binary);
        while (in) {
            in.read(chunk.data(), chunk.size());
            mix(hash, chunk.data(), static_cast<std::size_t>(in.gcount()));
        }
    }
    return hash;
}
