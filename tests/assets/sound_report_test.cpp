// Writing the whole sound side of base/, and the report that lists it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "tools/assets/sound_catalogue.h"
#include "tools/assets/sounds.h"

namespace {

// Writes the whole sound set into a scratch folder and compares it byte for byte with the build's,
// then reads the printed report for a complete and for a damaged set. Files are read whole as
// binary, and one that can't be opened reads as empty. The build's files are found by relative
// path, so the tests must run in the folder that holds base/.
std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A newline at the end of the text adds no empty last line, so the summary is the last entry.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::filesystem::path inFolder(const std::filesystem::path& folder, const std::string& gamePath) {
    return folder / gamePath;
}

}  // namespace

TEST(SoundContent, WritingAgainGivesTheSameBytesAsTheBuild) {
    ScratchDir dir;
    writeSounds(std::filesystem::path(dir.file("base")));
    for (const std::string& path : synth::soundFilePaths()) {
        const std::string built = bytesOf(path);
        // Without this, two files that are both missing would compare as equal.
        ASSERT_FALSE(built.empty()) << path << " is missing from the build's base/";
        // The paths already begin with base/, so they are joined to the scratch folder itself.
        EXPECT_TRUE(built == bytesOf(inFolder(dir.file(""), path))) << path;
    }
}

TEST(SoundContent, ReportGivesEveryFileWithLengthAndPeak) {
    std::ostringstream out;
    printSoundReport("base", out);
    const std::vector<std::string> lines = linesOf(out.str());
    const std::vector<std::string> paths = synth::soundFilePaths();
    // One line per file plus the summary; the loop below relies on it.
    ASSERT_EQ(lines.size(), paths.size() + 1);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // A result of 0 means the line starts with the path.
        EXPECT_EQ(lines[i].rfind(paths[i], 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find(" s "), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find("dBFS"), std::string::npos) << lines[i];
    }
    EXPECT_EQ(lines.back(), std::to_string(paths.size()) + " sound files, 0 missing");
}

TEST(SoundContent, ReportNamesMissingAndBrokenFiles) {
    ScratchDir dir;
    std::filesystem::create_directories(dir.file("base/sounds"));
    dir.write("base/sounds/menu.wav", "not a wave");
    std::ostringstream out;
    printSoundReport(dir.file("base"), out);
    const std::string report = out.str();
    EXPECT_NE(report.find("base/sounds/menu.wav"), std::string::npos);
    EXPECT_NE(report.find("unreadable"), std::string::npos);
    // The broken menu.wav exists, so it counts as unreadable and not as missing, which leaves
    // count - 1.
    const std::size_t count = synth::soundFilePaths().size();
    EXPECT_NE(report.find(std::to_string(count) + " sound files, " + std::to_string(count - 1) + " missing"),
              std::string::npos)
        << report;
}
