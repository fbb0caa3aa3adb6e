#include "match/level_description.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iomanip>
#include <optional>
#include <sstream>

#include "platform/dynamic_error.h"
#include "platform/plain_file.h"
#include "shell/content_folder.h"
#include "shell/shown_word.h"

namespace {

constexpr int pictureWidth = 512;
constexpr int pictureHeight = 384;
// A level of the largest item set is a few kilobytes; far larger is not a level description.
constexpr std::size_t longestFile = 64 * 1024;
// Longer than any word a description holds, the paths included.
constexpr std::size_t longestWord = 255;

// Whitespace-separated words of one file, with errors that name it.
class WordReader {
public:
    explicit WordReader(const std::string& path) : path(path) {
        std::string text, fault;
        if (!platform::readWholePlainFile(contentPath(path), longestFile, text, fault)) fail(fault);
        file.str(std::move(text));
    }

    std::optional<std::string> next() {
        std::string word;
        if (!(file >> std::setw(longestWord + 1) >> word)) return std::nullopt;
        if (word.size() > longestWord) fail("a word is longer than " + std::to_string(longestWord) + " characters");
        return word;
    }

    // A word of at most wordCapacity characters; `what` names it in errors.
    std::string text(const std::string& what, const std::string& missing) {
        std::optional<std::string> word = next();
        if (!word) fail(missing);
        if (word->size() > LevelDescription::wordCapacity) {
            fail(what + " is longer than " + std::to_string(LevelDescription::wordCapacity) + " characters");
        }
        return *word;
    }

    // A decimal, octal (leading 0) or hexadecimal (leading 0x) integer with an optional sign.
    int number(const std::string& what, const std::string& missing) {
        std::optional<std::string> word = next();
        if (!word) fail(missing);
        const char* start = word->c_str();
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(start, &end, 0);
        if (end == start || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
            fail(what + " \"" + shownWord(*word) + "\" is not a number");
        }
        return static_cast<int>(value);
    }

    // A position on the level picture: it is multiplied by 3 onto the terrain, and from outside the picture
    // it would place the item off the level, or overflow.
    int position(const std::string& what, const std::string& missing, int size) {
        const int value = number(what, missing);
        if (value < 0 || value >= size) {
            fail(what + " (" + std::to_string(value) + ") lies outside the " + std::to_string(pictureWidth) +
                 " x " + std::to_string(pictureHeight) + " level picture");
        }
        return value;
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw platform::DynamicError("level description " + path + ": " + what);
    }

private:
    std::string path;
    std::istringstream file;
};

}  // namespace

LevelDescription::LevelDescription(const std::string& path) {
    WordReader reader(path);
    picturePath = reader.text("the level picture path", "it is empty");
    itemCount = reader.number("the item count", "it ends before the item count");
    if (itemCount < 0) reader.fail("the item count (" + std::to_string(itemCount) + ") is negative");
    bool hasSpawnPoint = false;
    // Fighters spawn among the first items of the set, so a spawn point after another item would put
    // that item among the spawn points.
    int firstOtherRecord = 0;
    for (int i = 0; i < itemCount; ++i) {
        const std::string record = "item record " + std::to_string(i + 1);
        const std::string missing = "it ends in " + record + " of " + std::to_string(itemCount);
        reader.text("the name of " + record, missing);
        ItemRecord item;
        item.kind = reader.number("the kind of " + record, missing);
        item.x = reader.position("the x of " + record, missing, pictureWidth);
        item.y = reader.position("the y of " + record, missing, pictureHeight);
        item.extra = reader.number("the extra number of " + record, missing);
        if (item.kind != itemKind::spawnPoint && firstOtherRecord == 0) firstOtherRecord = i + 1;
        if (item.kind == itemKind::spawnPoint && firstOtherRecord != 0) {
            reader.fail(record + " is a spawn point listed after item record " +
                        std::to_string(firstOtherRecord) + ", which is not; spawn points come first");
        }
        if (recordCount < ItemSet::capacity) {
            records[recordCount++] = item;
            hasSpawnPoint = hasSpawnPoint || item.kind == itemKind::spawnPoint;
        }
    }
    if (!hasSpawnPoint) reader.fail("it lists no spawn point");
}
