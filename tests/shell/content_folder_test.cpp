/*
 * Checks where the game finds its content and how the paths written in its files become real ones.
 * The search tests build small folder trees in a scratch folder and steer the search through the
 * working folder, the program's path and XDG_DATA_DIRS. The path and loader tests set
 * game.contentRoot, the global that paths starting with base/ are resolved against. The remaining
 * tests cover the XDG data folders, the words pictureFault has for a bad picture, and the version
 * report.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "match/level_description.h"
#include "shell/content_folder.h"
#include "shell/game_state.h"
#include "shell/image.h"
#include "shell/name_list.h"
#include "shell/xdg_folders.h"
#include "support/fixtures.h"
#include "support/scoped_variable.h"

namespace {

// Sets the global content root for one scope. The destructor leaves the root empty and does not
// bring back an earlier one, so two of these must not overlap.
class ScopedContentRoot {
public:
    explicit ScopedContentRoot(const std::string& root) { game.contentRoot = root; }
    ~ScopedContentRoot() { game.contentRoot.clear(); }
};

// A folder that holds base/ with the two lists the game reads first.
void makeContent(const std::filesystem::path& folder) {
    // The lists hold a count and no entries, which is enough here: the search asks whether the
    // lists are there, not what they name.
    std::filesystem::create_directories(folder / "base/skins");
    std::filesystem::create_directories(folder / "base/maps");
    std::ofstream(folder / "base/skins/skins.txt") << "1\n";
    std::ofstream(folder / "base/maps/maps.txt") << "1\n";
}

TEST(ContentFolder, IsLookedForInTheWorkingFolderThenBesideTheProgramThenInTheDataFolders) {
    struct Case {
        const char* title;
        // Each flag puts content in one place. The first four cases take away one place after
        // another from the front, so the next in the order must be found. An empty result means
        // the working folder, and it is also the answer when nothing is found.
        bool inWorkingFolder, besideProgram, inProgramFolder, inSecondDataFolder, listsOnly;
        const char* expected;  // "" working folder, "share" beside the program, "bin" with it, "data" data folder
    };
    const Case cases[] = {
        {"everywhere", true, true, true, true, false, ""},
        {"beside the program and further on", false, true, true, true, false, "share"},
        {"in the program's own folder and the data folders", false, false, true, true, false, "bin"},
        {"only in the data folders", false, false, false, true, false, "data"},
        {"nowhere", false, false, false, false, false, ""},
        {"a base/ without the lists does not count", false, false, false, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new scratch folder for each case keeps content made for an earlier one out of the
        // search.
        ScratchDir dir;
        const std::filesystem::path root(dir.file(""));
        std::filesystem::create_directories(root / "work");
        std::filesystem::create_directories(root / "prefix/bin");
        if (c.inWorkingFolder) makeContent(root / "work");
        // This flag makes a bare base/ with no lists in it, which the search must pass over.
        if (c.listsOnly) std::filesystem::create_directories(root / "work/base");
        if (c.besideProgram) makeContent(root / "prefix/share/kelvo");
        if (c.inProgramFolder) makeContent(root / "prefix/bin");
        if (c.inSecondDataFolder) makeContent(root / "data/kelvo");
        // Just the last entry can hold content. The first is relative and the second names a
        // folder that is never made, so the search has to go on past both.
        const std::string dataDirs = "relative/dir:" + (root / "empty").string() + ":" + (root / "data").string();
        const EnvironmentVariable variable("XDG_DATA_DIRS", dataDirs.c_str());
        const WorkingFolder inWork(root / "work");
        // No program is written at this path. Its text alone leads to the two places tried,
        // prefix/share/kelvo and prefix/bin.
        const std::string found = findContentRoot(root / "prefix/bin/kelvo");
        const std::string kind = c.expected;
        const std::string expected = kind == "share"  ? (root / "prefix/share/kelvo").string()
                                     : kind == "bin"  ? (root / "prefix/bin").string()
                                     : kind == "data" ? (root / "data/kelvo").string()
                                                      : "";
        EXPECT_EQ(found, expected);
    }
}

TEST(ContentFolder, BasePathsLieUnderTheRootAndOtherPathsBesideTheFileThatNamesThem) {
    // A word starting with base/ goes under the root, an absolute one stays as it is, and any
    // other is joined to the folder of the naming file, which is itself put under the root when it
    // starts with base/. So with root /opt/k, sheet.bmp named in base/skins/rook/skin.txt becomes
    // /opt/k/base/skins/rook/sheet.bmp. With an empty root the results stay relative.
    struct Case {
        const char* root;
        const char* word;
        const char* namingFile;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/k", "base/gfx/a.bmp", "/home/u/skins/x/skin.txt", "/opt/k/base/gfx/a.bmp"},
        {"/opt/k", "sheet.bmp", "/home/u/skins/x/skin.txt", "/home/u/skins/x/sheet.bmp"},
        {"/opt/k", "sheet.bmp", "base/skins/rook/skin.txt", "/opt/k/base/skins/rook/sheet.bmp"},
        {"/opt/k", "/srv/pic.bmp", "base/maps/a/level.txt", "/srv/pic.bmp"},
        {"", "base/gfx/a.bmp", "base/maps/a/level.txt", "base/gfx/a.bmp"},
        {"", "sheet.bmp", "skin.txt", "sheet.bmp"},
        {"", "p/a.bmp", "base/maps/a/level.txt", "base/maps/a/p/a.bmp"},
    };
    for (const Case& c : cases) {
        const ScopedContentRoot root(c.root);
        EXPECT_EQ(pathNamedIn(c.word, c.namingFile), c.expected) << c.root << " " << c.word;
    }
    // The guards of the loop are gone by now, so this root stays set to the end of the test. Only
    // a base/ at the very start of a path is put under it; one further in, or in an absolute path,
    // changes nothing.
    const ScopedContentRoot root("/opt/k");
    EXPECT_EQ(contentPath("base/sounds/menu.wav"), "/opt/k/base/sounds/menu.wav");
    EXPECT_EQ(contentPath("mine/base/x.wav"), "mine/base/x.wav");
    EXPECT_EQ(contentPath("/opt/k/base/x.wav"), "/opt/k/base/x.wav");
}

TEST(ContentFolder, APlayersFileMayNameOnlyItsOwnFolderOrTheGamesContent) {
    for (const char* inside : {"level.bmp", "pics/level.bmp", "base/maps/quarry/level.bmp", "./level.bmp"}) {
        EXPECT_TRUE(staysInsideFolder(inside)) << inside;
    }
    // Each is refused for its own reason: an empty path, a step up at once, more steps up than
    // down, a start in base/ that then climbs out of it, and an absolute path.
    for (const char* outside : {"", "../level.bmp", "pics/../../level.bmp", "base/../../etc/x", "/etc/passwd"}) {
        EXPECT_FALSE(staysInsideFolder(outside)) << outside;
    }
}

TEST(ContentFolder, TheLoadersReadBasePathsFromTheRoot) {
    ScratchDir content;
    std::filesystem::create_directories(content.file("base/maps"));
    writeBmp(content.file("base/maps/preview.bmp"), 320, 200, Rgb{10, 20, 30});
    content.write("base/maps/maps.txt", "1 arena base/maps/preview.bmp base/maps/level.txt\n");
    content.write("base/maps/level.txt", "level.bmp 1 spawn 0 1 1 0\n");
    ScratchDir elsewhere;
    // The working folder is an empty one, so the base/ paths below can be found through the
    // content root and in no other way.
    const WorkingFolder inElsewhere(elsewhere.file(""));
    const ScopedContentRoot root(content.file(""));

    const Image picture(320, 200, "base/maps/preview.bmp");
    // Pixels are stored blue first, so the first byte is the 30 of Rgb{10, 20, 30}.
    EXPECT_EQ(picture.bytes[0], 30);
    const NameList list("base/maps/maps.txt", 100, 100);
    ASSERT_EQ(list.count, 1);
    const LevelDescription level(list.entries[0].file);
    // The picture level.bmp is not written above; what counts here is the path, which must lie
    // beside level.txt under the root.
    EXPECT_EQ(pathNamedIn(level.picturePath, list.entries[0].file), content.file("base/maps/level.bmp"));
    EXPECT_EQ(pictureFault("base/maps/preview.bmp", 320, 200), "");
}

TEST(DataFolders, FollowTheXdgVariablesAndTheirDefaults) {
    const EnvironmentVariable home("HOME", "/home/tester");
    {
        const EnvironmentVariable data("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(dataHome(), "/srv/data");
    }
    // A relative, an empty and an unset variable all fall back to the folder under HOME. The cast
    // gives the null pointer the same type as the strings, which the braced list needs.
    for (const char* ignored : {"relative/data", "", static_cast<const char*>(nullptr)}) {
        const EnvironmentVariable data("XDG_DATA_HOME", ignored);
        EXPECT_EQ(dataHome(), "/home/tester/.local/share");
    }
    {
        // Unset, the variable stands for the two system folders, in this order.
        const EnvironmentVariable dirs("XDG_DATA_DIRS", nullptr);
        EXPECT_EQ(dataDirs(), (std::vector<std::filesystem::path>{"/usr/local/share", "/usr/share"}));
    }
    // The relative piece "a" and the empty piece between the colons are dropped, and the others
    // keep their order.
    const EnvironmentVariable dirs("XDG_DATA_DIRS", "a:/x::/y");
    EXPECT_EQ(dataDirs(), (std::vector<std::filesystem::path>{"/x", "/y"}));
}

TEST(PictureFault, SaysWhatKeepsAFileFromBeingThePictureMeant) {
    ScratchDir dir;
    writeBmp(dir.file("good.bmp"), 320, 200, Rgb{1, 2, 3});
    writeBmp(dir.file("small.bmp"), 100, 50, Rgb{1, 2, 3});
    dir.write("text.bmp", "hello, this is not a picture at all, though it is long enough to hold a header");
    // These 54 bytes are the header of the good picture. It announces 320 x 200 pixels, 192000
    // bytes at three each, but three bytes follow it in short.bmp.
    std::string truncated(54, '\0');
    {
        std::ifstream good(dir.file("good.bmp"), std::ios::binary);
        good.read(truncated.data(), 54);
    }
    dir.write("short.bmp", truncated + "abc");
    struct Case {
        const char* file;
        const char* fault;
    };
    for (const Case c :
         {Case{"good.bmp", ""}, Case{"missing.bmp", "does not exist"}, Case{"text.bmp", "is not a BMP picture"},
          Case{"small.bmp", "is 100 x 50 pixels, not 320 x 200"}, Case{"short.bmp", "is shorter than its pixels"}}) {
        const std::string fault = pictureFault(dir.file(c.file), 320, 200);
        // Any text starts with an empty string, so a good picture needs the separate check that
        // there is no fault at all.
        EXPECT_TRUE(*c.fault ? fault.starts_with(c.fault) : fault.empty()) << c.file << ": " << fault;
    }
}

TEST(VersionReport, NamesTheVersionAndTheContentFolder) {
    ScratchDir dir;
    EXPECT_EQ(versionReport(dir.file("")), std::string("kelvo ") + gameVersion + "\ncontent: " + dir.file("") + "\n");
    // A folder that is not there is still named, with a note after it, so the report shows where
    // the game looked.
    EXPECT_NE(versionReport(dir.file("gone/base")).find("content: " + dir.file("gone/base") + " (not found)"),
              std::string::npos);
}

}  // namespace
