/*
 * Hashes the game's content so that two machines can tell whether they would play the same match,
 * and names a difference when they would not. Names and file bytes run through one running hash:
 * base/ first, then the skin list, then the level list, so list order counts too. A player's own
 * entries are also kept apart with their own hashes, shortened to 32 bits for the hello. The host
 * later sets its full list against that short account to find what to tell both sides.
 */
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

// The hash carries over from call to call, so mixing two blocks in turn equals mixing them joined;
// callers must mark the boundaries themselves.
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
        // The last read usually comes up short and ends the loop; gcount keeps stale bytes of the
        // chunk out of the hash.
        mix(hash, chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
}

// A player's own entry names its file by a full path outside base/.
bool isOwn(const NameEntry& entry) { return std::filesystem::path(entry.file).is_absolute(); }

void mixList(GameContent& content, const NameList& list, bool levels) {
    for (int i = 0; i < list.count; ++i) {
        const NameEntry& entry = list.entries[i];
        // The closing zero is mixed in as well, so that a name cannot run into the bytes after it:
        // "ab" then "c" differs from "a" then "bc".
        mix(content.whole, entry.name.data(), std::strlen(entry.name.data()) + 1);
        if (!isOwn(entry)) {
            mixFile(content.whole, contentPath(entry.file));
            continue;
        }
        // The folder's hash stands in for the entry's path, which differs between machines even
        // when the files are equal.
        OwnContent own{levels, entry.name.data(), contentHash(std::filesystem::path(entry.file).parent_path().string())};
        const std::uint64_t ownHash = own.hash;
        mix(content.whole, reinterpret_cast<const char*>(&ownHash), sizeof ownHash);
        content.own.push_back(std::move(own));
    }
}

std::uint32_t nameHash(const std::string& name) {
    std::uint64_t hash = fnvOffset;
    mix(hash, name.data(), name.size());
    // Folds the upper half into the lower, so that all 64 bits have a say in the 32 sent.
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

std::uint32_t shortHash(std::uint64_t hash) { return static_cast<std::uint32_t>(hash ^ (hash >> 32)); }

const char* kindName(bool level) { return level ? "level" : "skin"; }

}  // namespace

std::uint64_t contentHash(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error)) files.push_back(fs::relative(it->path(), folder, error));
    }
    // Directory iteration has no fixed order, and the hash depends on order: without the sort
    // equal folders could hash differently.
    std::sort(files.begin(), files.end());
    std::uint64_t hash = fnvOffset;
    for (const fs::path& file : files) {
        // The path is relative to the folder and written with forward slashes, so where the folder
        // lies does not matter.
        const std::string name = file.generic_string();
        mix(hash, name.c_str(), name.size() + 1);
        mixFile(hash, fs::path(folder) / file);
    }
    return hash;
}

GameContent gameContent() {
    GameContent content;
    // "base/": the content root is put before paths in base/ only.
    content.base = contentHash(contentPath("base/"));
    content.whole = content.base;
    if (game.skinList) mixList(content, *game.skinList, false);
    if (game.levelList) mixList(content, *game.levelList, true);
    return content;
}

void describeContent(const GameContent& content, net::Hello& hello) {
    hello.contentHash = content.whole;
    hello.baseHash = content.base;
    // Entries past the capacity are left out of the summaries but still count in the whole hash.
    hello.ownCount = std::min<int>(static_cast<int>(content.own.size()), net::ownSummaryCapacity);
    for (int i = 0; i < hello.ownCount; ++i) {
        const OwnContent& own = content.own[static_cast<std::size_t>(i)];
        hello.own[static_cast<std::size_t>(i)] = net::OwnSummary{own.level, nameHash(own.name), shortHash(own.hash)};
    }
}

// Presumes that the whole hashes were found to differ: equal content would still get the last,
// general answer. That answer also covers a differing order and entries only the joiner has.
ContentDifference contentDifference(const GameContent& host, const net::Hello& joiner) {
    if (joiner.baseHash != host.base) return {"its base/ differs", "the host's base/ differs from this machine's"};
    for (const OwnContent& own : host.own) {
        const std::uint32_t name = nameHash(own.name);
        const net::OwnSummary* theirs = nullptr;
        for (int i = 0; i < joiner.ownCount; ++i) {
            const net::OwnSummary& summary = joiner.own[static_cast<std::size_t>(i)];
            // Level and skin may share a name, so the kind must match too.
            if (summary.level == own.level && summary.name == name) theirs = &summary;
        }
        const std::string what = std::string(kindName(own.level)) + " " + own.name;
        // A joiner with more own entries than its hello holds may have this one unsaid: it is not named.
        if (!theirs && joiner.ownCount < net::ownSummaryCapacity) {
            return {"it lacks the " + what, "this machine lacks the host's " + what};
        }
        if (theirs && theirs->content != shortHash(own.hash)) {
            return {"its own " + what + " differs", "the host's own " + what + " differs from this machine's"};
        }
    }
    return {"its own levels and skins differ", "the host's own levels and skins differ from this machine's"};
}
