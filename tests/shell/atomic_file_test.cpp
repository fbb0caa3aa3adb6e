/*
 * Checks writeFileAtomically in a scratch folder, once where it succeeds and once where the target
 * cannot be replaced. Both tests count the folder's entries afterwards, so a temporary file left
 * behind fails them.
 */
#include "shell/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/fixtures.h"

namespace {

// A missing file also reads as empty, so for the empty text the entry count shows that the file
// exists.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int entriesIn(const std::filesystem::path& folder) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

}  // namespace

TEST(AtomicFile, WritesTheWholeTextOverWhatWasThereAndLeavesNothingBeside) {
    ScratchDir dir;
    // Neither folder exists yet; the first write has to make both.
    const std::filesystem::path folder = std::filesystem::path(dir.file("")) / "made" / "here";
    const std::filesystem::path path = folder / "file.txt";
    std::string error;
    // Each text is shorter than the one before, so bytes left over from it would show.
    for (const std::string& text : {std::string("a long first text\nof two lines\n"), std::string("short"),
                                   std::string()}) {
        ASSERT_TRUE(writeFileAtomically(path, text, error)) << error;
        EXPECT_EQ(readFile(path), text);
        EXPECT_EQ(entriesIn(folder), 1);
    }
}

TEST(AtomicFile, AFailedRenameLeavesWhatWasThereAndNoTemporaryFile) {
    ScratchDir dir;
    // A folder in the file's place cannot be replaced by a file.
    const std::filesystem::path path = dir.file("taken");
    std::filesystem::create_directories(path / "inside");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(path, "text", error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
    // The one entry is "taken" itself.
    EXPECT_EQ(entriesIn(dir.file("")), 1);
}
