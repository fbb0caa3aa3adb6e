/*
 * Checks how a player's own levels and skins are added to a built-in list, and what is said about
 * the ones left out. The fixture writes complete level and skin folders into a scratch directory,
 * and each test then breaks some of them in one way. addOwnEntries scans the parent folder,
 * appends what it can use to the list, writes a line for each folder it refuses and returns short
 * notes. leftOutLines, tested by itself, turns such notes into wrapped lines for a screen.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "frontend/own_entries.h"
#include "shell/name_list.h"
#include "support/fixtures.h"
#include "support/hostile_files.h"

namespace {

// Fills every preview picture. The tests look at sizes and names, not at this colour.
constexpr Rgb previewColour{70, 80, 90};

// A player's data folder with a built-in list of `builtIn` entries to add to.
class OwnFolders : public ::testing::Test {
protected:
    // Every built-in entry names this one picture, so it must exist before builtInList is called.
    void SetUp() override { writeBmp(dir.file("builtin.bmp"), 320, 200, previewColour); }

    // Writes a list file, first the number of entries and then one line for each with name,
    // preview picture and file. builtin.txt is never created, so building the list must not depend
    // on it.
    NameList builtInList(int builtIn) const {
        std::string text = std::to_string(builtIn) + "\n";
        for (int i = 0; i < builtIn; ++i) text += "builtin " + dir.file("builtin.bmp") + " builtin.txt\n";
        return NameList(dir.write("list.txt", text), 100, 100);
    }

    // A level folder as a player makes it: level.txt naming level.bmp beside it, and preview.bmp.
    std::filesystem::path level(const std::string& name,
                                const std::string& description = "level.bmp 1 spawn 0 10 10 0\n",
                                int pictureWidth = 512) const {
        // The defaults make a usable level: a picture name, an item count of 1 and one complete
        // spawn record. A test passes its own description or picture width to spoil just that
        // part.
        const std::filesystem::path folder = std::filesystem::path(dir.file("levels")) / name;
        std::filesystem::create_directories(folder);
        writeBmp((folder / "level.bmp").string(), pictureWidth, 384, Rgb{});
        writeBmp((folder / "preview.bmp").string(), 320, 200, previewColour);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything reads it.
        std::ofstream(folder / "level.txt") << description;
        return folder;
    }

    // skin.txt holds three words: the name, the sheet and the jump sound. With withSound false the
    // text still names jump.wav but the file is not made.
    std::filesystem::path skin(const std::string& name, const std::string& words = "mira sheet.bmp jump.wav",
                               bool withSound = true) const {
        const std::filesystem::path folder = std::filesystem::path(dir.file("skins")) / name;
        std::filesystem::create_directories(folder);
        writeBmp((folder / "sheet.bmp").string(), 320, 200, Rgb{30, 160, 30});
        writeBmp((folder / "preview.bmp").string(), 320, 200, previewColour);
        if (withSound) writeWav((folder / "jump.wav").string(), 1);
        std::ofstream(folder / "skin.txt") << words << "\n";
        return folder;
    }

    ScratchDir dir;
};

TEST_F(OwnFolders, UsableLevelsJoinAfterTheBuiltInOnesByNameAndBrokenOnesAreNamedWithTheirFault) {
    // Made in reverse order, so that finding alpha first shows the entries are sorted and not
    // taken as they were created.
    level("zeta");
    level("alpha");
    struct Broken {
        const char* folder;
        const char* fault;
    };
    const Broken broken[] = {
        {"Caps", "its name is not 1 to 19 lowercase letters"},
        {"short", "ends in item record 1 of 1"},
        {"outside", "names its picture ../alpha/level.bmp outside its folder"},
        {"missing", "names its picture gone.bmp, which does not exist"},
        {"narrow", "level.bmp is 100 x 384 pixels, not 512 x 384"},
        {"nopreview", "preview.bmp does not exist"},
        {"pipe", "level.txt is a FIFO, not a file"},
    };
    level("Caps");
    // The record stops two numbers short, in the first and only item.
    level("short", "level.bmp 1 spawn 0 10\n");
    // alpha's picture does exist, so the refusal must come from the path leading out of the folder
    // and not from a missing file.
    level("outside", "../alpha/level.bmp 1 spawn 0 10 10 0\n");
    level("missing", "gone.bmp 1 spawn 0 10 10 0\n");
    level("narrow", "level.bmp 1 spawn 0 10 10 0\n", 100);
    // level returns the folder it made, complete, and one file is then taken away.
    std::filesystem::remove(level("nopreview") / "preview.bmp");
    const std::filesystem::path pipe = level("pipe") / "level.txt";
    // mkfifo fails when the name is already in use, so the ordinary file goes first.
    std::filesystem::remove(pipe);
    // Opening a FIFO to read blocks until someone opens it to write. The scan has to look at the
    // file's type before opening it, or this test would hang.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A plain file and a hidden folder among the levels are passed over silently. The last two
    // checks make sure that no line mentions them.
    std::ofstream(dir.file("levels/loose.txt")) << "not a folder\n";
    std::filesystem::create_directories(dir.file("levels/.git"));

    NameList list = builtInList(2);
    std::ostringstream faults;
    addOwnEntries(list, dir.file("levels"), OwnEntryKind::level, faults);

    // Two built-in entries plus alpha and zeta. Asserted because the next lines index entries 2
    // and 3.
    ASSERT_EQ(list.count, 4);
    EXPECT_STREQ(list.entries[2].name.data(), "alpha");
    EXPECT_STREQ(list.entries[3].name.data(), "zeta");
    EXPECT_EQ(list.entries[2].file, dir.file("levels/alpha/level.txt"));
    EXPECT_EQ(list.entries[2].preview->cellWidth, 100);
    EXPECT_STREQ(list.entries[0].name.data(), "builtin");
    for (const Broken& b : broken) {
        const std::string line = "kelvo: left out " + dir.file("levels/") + b.folder + ": ";
        const std::size_t at = faults.str().find(line);
        ASSERT_NE(at, std::string::npos) << faults.str();
        // The search starts at the folder's own line, so the same words in an earlier line do not
        // count.
        EXPECT_NE(faults.str().find(b.fault, at), std::string::npos) << faults.str();
    }
    EXPECT_EQ(faults.str().find("loose"), std::string::npos);
    EXPECT_EQ(faults.str().find(".git"), std::string::npos);
}

// A reader's message names its file by the whole path; the line names the folder once and the file in it.
TEST_F(OwnFolders, ALeftOutFolderIsNamedOnceAndItsNoteComesBackForTheScreens) {
    level("short", "level.bmp 1 spawn 0 10\n");
    level("fine");
    NameList list = builtInList(1);
    std::ostringstream faults;
    const std::vector<std::string> notes = addOwnEntries(list, dir.file("levels"), OwnEntryKind::level, faults);
    const std::string text = faults.str();
    const std::string folder = dir.file("levels/short");
    // The first and the last occurrence are the same, so the folder is named once. The next check
    // rules out that it is missing altogether.
    EXPECT_EQ(text.find(folder), text.rfind(folder)) << text;
    EXPECT_NE(text.find(folder + ": level description level.txt: "), std::string::npos) << text;
    ASSERT_EQ(notes.size(), 1u);
    // rfind from position 0 can match at the very start and nowhere else, so this tests how the
    // note begins.
    EXPECT_EQ(notes[0].rfind("short: level description level.txt: ", 0), 0u) << notes[0];
    // dir.file("") stands for the scratch directory, and no part of the note may carry that path.
    EXPECT_EQ(notes[0].find(dir.file("")), std::string::npos) << notes[0];
    EXPECT_EQ(list.count, 2);
}

TEST(LeftOutLines, SayHowManyThenEachOneWrappedAndCountTheOnesThatDoNotFit) {
    const std::vector<std::string> levels = {"mine: level.txt ends in item record 1 of 1", "Caps: its name is not"};
    const std::vector<std::string> skins = {"mira: skin.txt names its jump sound jump.wav, which does not exist"};
    const struct {
        std::vector<std::string> levels, skins;
        // lineLength is in characters. At 60 the skin's first line ends after "which" with 56,
        // because " does" would bring it to 61. maxLines counts the heading and the closing "more"
        // line too.
        int lineLength, maxLines;
        std::vector<std::string> lines;
    } cases[] = {
        {{}, {}, 60, 6, {}},
        {{levels[0]}, {}, 60, 6, {"1 level of your own left out:", "level mine: level.txt ends in item record 1 of 1"}},
        {levels, skins, 60, 6,
         {"2 levels and 1 skin of your own left out:", "level mine: level.txt ends in item record 1 of 1",
          "level caps: its name is not", "skin mira: skin.txt names its jump sound jump.wav, which",
          "does not exist"}},
        {{}, skins, 30, 6,
         {"1 skin of your own left out:", "skin mira: skin.txt names its", "jump sound jump.wav, which",
          "does not exist"}},
        // Too many for the lines: the last says how many more.
        {levels, skins, 60, 4,
         {"2 levels and 1 skin of your own left out:", "level mine: level.txt ends in item record 1 of 1",
          "level caps: its name is not", "and 1 more, each on standard error"}},
        {levels, skins, 60, 3,
         {"2 levels and 1 skin of your own left out:", "level mine: level.txt ends in item record 1 of 1",
          "and 2 more, each on standard error"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maxLines);
        // With 4 lines the heading and two levels leave one, but the skin needs two, so that line
        // becomes "and 1 more". With 3 lines one level fits and two entries are counted. No notes
        // give no heading either, and capitals come out in lower case, "Caps" as "caps".
        EXPECT_EQ(leftOutLines(c.levels, c.skins, c.lineLength, c.maxLines), c.lines);
    }
}

TEST_F(OwnFolders, SkinsNeedTheirSheetAndSoundAndJoinTheSameWay) {
    skin("mira");
    // Run from the build folder, base/ holds the game's own skins, which a player's skin may borrow.
    skin("borrowed", "borrowed base/skins/rook/sheet.bmp base/skins/rook/jump.wav");
    skin("mute", "mute sheet.bmp jump.wav", false);
    // The third word, the jump sound, is absent from skin.txt, although the sound file itself is
    // there.
    skin("twoword", "twoword sheet.bmp");
    NameList list = builtInList(1);
    std::ostringstream faults;
    addOwnEntries(list, dir.file("skins"), OwnEntryKind::skin, faults);
    // One built-in entry plus borrowed and mira. The faults are printed on failure, since they say
    // why a skin was refused.
    ASSERT_EQ(list.count, 3) << faults.str();
    EXPECT_STREQ(list.entries[1].name.data(), "borrowed");
    EXPECT_STREQ(list.entries[2].name.data(), "mira");
    EXPECT_EQ(list.entries[2].file, dir.file("skins/mira/skin.txt"));
    EXPECT_NE(faults.str().find("mute: skin.txt names its jump sound jump.wav, which does not exist"),
              std::string::npos)
        << faults.str();
    EXPECT_NE(faults.str().find("twoword: skin file"), std::string::npos) << faults.str();
}

TEST_F(OwnFolders, AFileThatIsNoSmallPlainFileLeavesItsFolderOutSayingWhatItIs) {
    struct Place {
        OwnEntryKind kind;
        const char* file;
        const char* says;        // before what the file is, when it is not a regular file
        const char* sparseSays;  // a sparse file of zeros is refused by its size, or read as far as its header
    };
    const Place places[] = {
        {OwnEntryKind::level, "level.txt", "level.txt ", "is larger than 64 KB"},
        {OwnEntryKind::level, "level.bmp", "names its picture level.bmp, which ", "is not a BMP picture"},
        {OwnEntryKind::level, "preview.bmp", "preview.bmp ", "is not a BMP picture"},
        {OwnEntryKind::skin, "skin.txt", "skin.txt ", "is larger than 64 KB"},
        {OwnEntryKind::skin, "sheet.bmp", "names its sheet sheet.bmp, which ", "is not a BMP picture"},
        {OwnEntryKind::skin, "jump.wav", "names its jump sound jump.wav, which ", "is larger than 2 MB"},
    };
    // Every file that a level or skin needs is replaced in turn by every kind of hostile file,
    // each time with a fresh folder, list and fault text.
    for (const Place& place : places) {
        for (const HostileFile& hostile : hostileFiles) {
            // Makes a one-letter name from the kind, 'a' for value 0 and 'b' for value 1. It
            // satisfies the rule of 1 to 19 lowercase letters, so the name cannot be the reason
            // for the refusal.
            const std::string name(1, static_cast<char>('a' + static_cast<int>(hostile.kind)));
            const std::filesystem::path folder = place.kind == OwnEntryKind::level ? level(name) : skin(name);
            // The folder starts out complete and one file is swapped, so any fault must come from
            // that file.
            std::filesystem::remove(folder / place.file);
            makeHostileFile(folder / place.file, hostile.kind);
            NameList list = builtInList(1);
            std::ostringstream faults;
            addOwnEntries(list, folder.parent_path(), place.kind, faults);
            EXPECT_EQ(list.count, 1) << place.file << " " << hostile.what;
            // A regular file is opened and refused by its reader, whose message names the file its own way.
            const bool regular = hostile.kind == HostileKind::sparse || hostile.kind == HostileKind::readError;
            const std::string said = faults.str();
            if (regular) {
                EXPECT_NE(said.find(place.file), std::string::npos) << hostile.what << ": " << said;
                EXPECT_NE(said.find(hostile.kind == HostileKind::sparse ? place.sparseSays : hostile.says),
                          std::string::npos)
                    << place.file << " " << hostile.what << ": " << said;
            } else {
                // The two halves must be adjacent: the place's own wording, then what the file
                // turned out to be.
                EXPECT_NE(said.find(std::string(place.says) + hostile.says), std::string::npos)
                    << place.file << " " << hostile.what << ": " << said;
            }
            // Leaves the parent empty, so the next scan meets one folder alone. The same letters
            // also come back for the next place, where level or skin would otherwise write into a
            // hostile file.
            std::filesystem::remove_all(folder);
        }
    }
}

TEST_F(OwnFolders, AJumpSoundTheMixerCannotTakeOrTooLargeForAJumpLeavesTheSkinOut) {
    struct Case {
        const char* folder;
        // Spoils the jump sound at the given path, after skin has written a good one there.
        std::function<void(const std::string&)> make;
        const char* fault;
    };
    const Case cases[] = {
        // A few seconds are a jump; 140 s of 8-bit sound are 3 MB, which the mixer would load whole.
        {"long", [](const std::string& path) { writeWav(path, 140); }, "jump.wav is larger than 2 MB"},
        {"noise", [](const std::string& path) { std::ofstream(path) << std::string(5000, 'n'); }, "jump.wav is not a WAV sound"},
        {"cut", [](const std::string& path) {
             // The sound is complete first and then cut to 1000 bytes. Its header still announces
             // the full length, so the data chunk runs past the end.
             writeWav(path, 1);
             std::filesystem::resize_file(path, 1000);
         }, "jump.wav has a chunk that runs past its end"},
        {"sparse", [](const std::string& path) {
             // A valid start with the file stretched to 180 MB of trailing zeros. It is the size
             // of the file that counts, not the length its header states.
             writeWav(path, 1);
             std::filesystem::resize_file(path, 180u << 20);
         }, "jump.wav is larger than 2 MB"},
    };
    for (const Case& c : cases) c.make((skin(c.folder) / "jump.wav").string());
    // An ordinary skin among the broken ones shows that the scan carries on past them.
    skin("short");
    NameList list = builtInList(1);
    std::ostringstream faults;
    addOwnEntries(list, dir.file("skins"), OwnEntryKind::skin, faults);
    ASSERT_EQ(list.count, 2) << faults.str();
    EXPECT_STREQ(list.entries[1].name.data(), "short");
    for (const Case& c : cases) {
        // The fault must follow the folder's name directly, so the line may not put other words
        // before it.
        EXPECT_NE(faults.str().find(std::string("skins/") + c.folder + ": " + c.fault), std::string::npos)
            << c.folder << ": " << faults.str();
    }
}

TEST_F(OwnFolders, TheListStopsAtItsCapacity) {
    level("aaa");
    level("bbb");
    // Leaves room for one more entry. aaa comes first by name and takes it, so bbb is the one left
    // out.
    NameList list = builtInList(NameList::capacity - 1);
    std::ostringstream faults;
    addOwnEntries(list, dir.file("levels"), OwnEntryKind::level, faults);
    EXPECT_EQ(list.count, NameList::capacity);
    // The last valid index, 63 for the capacity of 64 that the message below names.
    EXPECT_STREQ(list.entries[NameList::capacity - 1].name.data(), "aaa");
    EXPECT_NE(faults.str().find("bbb: the list is full at 64 entries"), std::string::npos) << faults.str();
}

TEST_F(OwnFolders, NoFolderAddsNothingAndSaysNothing) {
    NameList list = builtInList(1);
    std::ostringstream faults;
    // A player need not have such a folder at all, so its absence is not reported as a fault.
    addOwnEntries(list, dir.file("nowhere"), OwnEntryKind::level, faults);
    addOwnEntries(list, "", OwnEntryKind::skin, faults);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(faults.str(), "");
}

}  // namespace
