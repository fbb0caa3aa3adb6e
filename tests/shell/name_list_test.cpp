/*
 * Writes list texts into a scratch folder and checks what NameList makes of them. A text is a
 * count followed by records of name, preview picture and file path; the constructor reads it all,
 * loading the previews too, and reports trouble by throwing platform::DynamicError. Tests of good
 * lists look at the entries, the others compare the message. The fixture makes two pictures before
 * each test so that records have something real to point at.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dynamic_error.h"
#include "shell/name_list.h"
#include "support/fixtures.h"
#include "support/hostile_files.h"

namespace {

class NameListFile : public ::testing::Test {
protected:
    // One picture is pure red and the other pure green, so a single byte tells which of them an
    // entry was given.
    void SetUp() override {
        writeBmp(dir.file("one.bmp"), 320, 200, Rgb{200, 0, 0});
        writeBmp(dir.file("two.bmp"), 320, 200, Rgb{0, 200, 0});
    }

    // The picture's path is put inside the scratch folder, and that whole path counts towards the
    // 51 characters a preview path may have. The last field stays as given; no file of that name
    // is made.
    std::string record(const std::string& name, const std::string& picture, const std::string& file) const {
        return name + " " + dir.file(picture) + " " + file;
    }

    // The message of the error reading this list text raises, or "" when it reads.
    std::string errorOf(const std::string& text) const {
        // Only DynamicError is turned into text, so an exception of another type fails the test
        // instead of passing for a message.
        try {
            NameList list(dir.write("list.txt", text), 50, 80);
        } catch (const platform::DynamicError& error) {
            return error.what();
        }
        return "";
    }

    // Each test runs on a fixture object of its own, so files written here are not shared between
    // tests.
    ScratchDir dir;
};

}  // namespace

TEST_F(NameListFile, ReadsRecordsInFileOrderWhateverTheLayout) {
    const std::string a = record("rook", "one.bmp", "rook.txt");
    const std::string b = record("vexa", "two.bmp", "vexa.txt");
    // Spaces, tabs, line ends and blank lines all separate fields alike, and text after the last
    // counted record is ignored. The third text cuts "rook" off at 4 and goes on from 5, putting a
    // line end and a tab in place of the one space. The last three write the count 2 with a sign,
    // in hexadecimal and in octal.
    const std::vector<std::string> texts = {
        "2\n" + a + "\n" + b + "\n",
        "2 " + a + " " + b,
        "2\n" + a.substr(0, 4) + "\n\t" + a.substr(5) + "\n\n" + b + "\n",
        "2\n" + a + "\n" + b + "\nthis is not read\n",
        "+2 " + a + " " + b,
        "0x2 " + a + " " + b,
        "02 " + a + " " + b,
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        NameList list(dir.write("list.txt", text), 50, 80);
        // The checks below index both entries, so a wrong count has to end the test here.
        ASSERT_EQ(list.count, 2);
        EXPECT_STREQ(list.entries[0].name.data(), "rook");
        EXPECT_STREQ(list.entries[0].file.data(), "rook.txt");
        EXPECT_STREQ(list.entries[1].name.data(), "vexa");
        EXPECT_STREQ(list.entries[1].file.data(), "vexa.txt");
        // Pixels are held blue, green, red: byte 2 is the red of one.bmp, and byte 1 on the next
        // line is the green of two.bmp.
        EXPECT_EQ(list.entries[0].preview->picture.bytes[2], 200);
        EXPECT_EQ(list.entries[1].preview->picture.bytes[1], 200);
        EXPECT_EQ(list.entries[1].preview->cellWidth, 50);
        EXPECT_EQ(list.entries[1].preview->cellHeight, 80);
    }
}

// "010" is 8, and exactly eight records follow. Read as decimal it would ask for ten, and the list
// would end too early.
TEST_F(NameListFile, CountWithALeadingZeroIsOctal) {
    std::string text = "010\n";
    for (int i = 0; i < 8; ++i) text += record("n", "one.bmp", "f") + "\n";
    NameList list(dir.write("list.txt", text), 100, 100);
    EXPECT_EQ(list.count, 8);
}

TEST_F(NameListFile, LongestNameAndPathsAreReadWhole) {
    const std::string name(19, 'q');
    const std::string file(51, 'f');
    // A relative preview path of exactly 51 characters, reached from the scratch folder.
    const std::string picture = "p/" + std::string(45, 'x') + ".bmp";
    std::filesystem::create_directories(dir.file("p"));
    writeBmp(dir.file(picture), 320, 200, Rgb{1, 2, 3});
    const std::string listFile = dir.write("list.txt", "1 " + name + " " + picture + " " + file);
    // The relative preview path is looked up while the constructor runs, so the scratch folder
    // must be the working folder during that call. The lambda ends that arrangement as soon as the
    // list is built.
    const NameList list = [&] {
        const WorkingFolder inScratch(dir.file(""));
        return NameList(listFile, 50, 80);
    }();
    EXPECT_EQ(list.entries[0].name.data(), name);
    EXPECT_EQ(list.entries[0].file.data(), file);
}

// Entries are numbered from 0, so the second record is "entry 1", while "ends after" counts
// complete records: one lacking its last field gives 0 of 1. An overlong name is quoted only up to
// 60 characters, which keeps the message short even for 5000.
TEST_F(NameListFile, BadFilesStopWithAMessageNamingTheFileAndTheFault) {
    const std::string ok = record("rook", "one.bmp", "rook.txt");
    struct Case {
        std::string text;
        std::string fault;
    };
    const Case cases[] = {
        {"", "does not start with a positive number of entries"},
        {"0\n" + ok, "does not start with a positive number of entries"},
        {"-1\n" + ok, "does not start with a positive number of entries"},
        {"two\n" + ok, "does not start with a positive number of entries"},
        {"99999999999999999999 " + ok, "does not start with a positive number of entries"},
        {"3\n" + ok + "\n" + ok, "ends after 2 of 3 entries"},
        {"2147483647\n" + ok, "ends after 1 of 2147483647 entries"},
        {"1 rook " + dir.file("one.bmp"), "ends after 0 of 1 entries"},
        {"2\n" + ok + "\n" + record(std::string(20, 'n'), "one.bmp", "f"),
         "entry 1 has a name longer than 19 characters"},
        {"1 rook " + std::string(52, 'p') + " f", "entry 0 has a preview path longer than 51 characters"},
        {"1 " + record("rook", "one.bmp", std::string(52, 'f')),
         "entry 0 has a file path longer than 51 characters"},
        {"1 " + record(std::string(5000, 'n'), "one.bmp", "f"),
         "longer than 19 characters: " + std::string(60, 'n') + "…"},
    };
    const std::string path = dir.file("list.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string message = errorOf(c.text);
        EXPECT_TRUE(message.starts_with(path + ": ")) << message;
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
}

// FAIL leaves the test at once, whereas ADD_FAILURE in the loop lets the other kinds of file still
// be tried.
TEST_F(NameListFile, AListThatIsNoSmallPlainFileIsNamedWithWhatItIs) {
    const std::string path = dir.file("absent.txt");
    try {
        NameList list(path, 50, 80);
        FAIL() << "read a missing list";
    } catch (const platform::DynamicError& error) {
        EXPECT_EQ(std::string(error.what()), path + ": does not exist");
    }
    for (const HostileFile& hostile : hostileFiles) {
        // The kind's number goes into the name, so each kind gets a path of its own.
        const std::string list = dir.file("hostile-" + std::to_string(static_cast<int>(hostile.kind)) + ".txt");
        makeHostileFile(list, hostile.kind);
        try {
            NameList read(list, 50, 80);
            ADD_FAILURE() << "read " << hostile.what;
        } catch (const platform::DynamicError& error) {
            // rfind with position 0 can match only at the start, so this checks a prefix and
            // leaves the rest of the message free.
            EXPECT_EQ(std::string(error.what()).rfind(list + ": " + hostile.says, 0), 0u) << error.what();
        }
    }
    // A real list padded past 64 KB is refused before anything of it is made.
    EXPECT_EQ(errorOf("1 " + record("rook", "one.bmp", "rook.txt") + std::string(64 * 1024, ' ')),
              dir.file("list.txt") + ": is larger than 64 KB");
}

// Here the message names the picture and not the list that asked for it.
TEST_F(NameListFile, MissingPreviewCannotBeLoaded) {
    EXPECT_EQ(errorOf("1 rook " + dir.file("absent.bmp") + " rook.txt"),
              "could not load image " + dir.file("absent.bmp"));
}
