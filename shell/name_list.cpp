/*
 * Builds a list of named entries with preview pictures from a text file and lets callers add more.
 * The constructor reads the whole file, takes its count and checks the records, and only then
 * allocates the array and loads the pictures. A malformed file ends in a DynamicError that begins
 * with the path as given.
 */
#include "shell/name_list.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "platform/dynamic_error.h"
#include "platform/plain_file.h"
#include "shell/content_folder.h"
#include "shell/shown_word.h"

namespace {

// 64 entries of three short words fit many times over.
constexpr std::size_t longestFile = 64 * 1024;

struct Record {
    std::string name;
    std::string preview;
    std::string file;
};

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw platform::DynamicError(path + ": " + what);
}

// Decimal, or hexadecimal after 0x, or octal after a leading 0, with an optional sign; the whole word.
int readCount(std::istream& in, const std::string& path) {
    std::string word;
    in >> word;
    char* end = nullptr;
    errno = 0;
    const long value = word.empty() ? 0 : std::strtol(word.c_str(), &end, 0);
    // The empty word is tested first because end is still null then. A tail, as in "12abc", stops
    // end early and is refused, while "0x10" passes as 16 and "010" as 8.
    if (word.empty() || *end != '\0' || errno == ERANGE || value <= 0 || value > INT_MAX) {
        fail(path, "does not start with a positive number of entries");
    }
    return static_cast<int>(value);
}

void checkLength(const std::string& path, int index, const std::string& word, std::size_t capacity,
                 const char* what) {
    // The capacity counts the terminator, so a name of 19 characters passes and one of 20 fails.
    if (word.size() < capacity) return;
    fail(path, "entry " + std::to_string(index) + " has a " + what + " longer than " +
                   std::to_string(capacity - 1) + " characters: " + shownWord(word));
}

// Reads every record before anything is made, so a count larger than the file allocates nothing.
std::vector<Record> readRecords(std::istream& in, const std::string& path, int count) {
    std::vector<Record> records;
    for (int i = 0; i < count; ++i) {
        Record record;
        // Extraction splits at any white space, so line breaks carry no meaning and no field can
        // contain a space.
        if (!(in >> record.name >> record.preview >> record.file)) {
            fail(path, "ends after " + std::to_string(i) + " of " + std::to_string(count) + " entries");
        }
        checkLength(path, i, record.name, NameEntry::nameCapacity, "name");
        checkLength(path, i, record.preview, NameEntry::fileCapacity, "preview path");
        checkLength(path, i, record.file, NameEntry::fileCapacity, "file path");
        records.push_back(std::move(record));
    }
    return records;
}

template <std::size_t N>
void copyWord(std::array<char, N>& field, const std::string& word) {
    // Needs a word of at most N - 1 characters: the terminator's index comes from the word's full
    // size and would otherwise land outside the field. checkLength and the substr in append see to
    // that.
    word.copy(field.data(), N - 1);
    field[word.size()] = '\0';
}

}  // namespace

NameList::NameList(const std::string& path, int cellWidth, int cellHeight)
    : cellWidth(cellWidth), cellHeight(cellHeight) {
    std::string text, fault;
    if (!platform::readWholePlainFile(contentPath(path), longestFile, text, fault)) fail(path, fault);
    std::istringstream in(text);
    const int wanted = readCount(in, path);
    const std::vector<Record> records = readRecords(in, path, wanted);
    entries = std::make_unique<NameEntry[]>(wanted);
    for (int i = 0; i < wanted; ++i) {
        copyWord(entries[i].name, records[i].name);
        entries[i].preview = std::make_unique<MenuSprite>(cellWidth, cellHeight, records[i].preview, 1);
        entries[i].file = records[i].file;
    }
    count = wanted;
}

void NameList::append(const std::string& name, const std::string& previewPath, const std::string& file) {
    // Loaded before the list is touched, because this step can throw.
    auto preview = std::make_unique<MenuSprite>(cellWidth, cellHeight, previewPath, 1);
    auto grown = std::make_unique<NameEntry[]>(count + 1);
    // The sprites stay where they are, as only their pointers move, but references to the old
    // records end when entries is replaced.
    for (int i = 0; i < count; ++i) grown[i] = std::move(entries[i]);
    NameEntry& added = grown[count];
    copyWord(added.name, name.substr(0, NameEntry::nameCapacity - 1));
    added.preview = std::move(preview);
    added.file = file;
    entries = std::move(grown);
    ++count;
}
