/*
 * Exercises the text form of the settings and the file that holds it, both working on the global
 * game state. The first fixture gives that state two scratch lists and default settings; its tests
 * change fields, write them out with settingsText, reset, read the text back with
 * applySettingsText and compare snapshots. The second fixture points XDG_CONFIG_HOME into the same
 * scratch folder, so that load and saveIfChanged meet a real file there. The state outlives a
 * test, so the defaults are restored before and after each one, and the tests that save call load
 * first.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "input/controls.h"
#include "input/input_devices.h"
#include "input/key_names.h"
#include "shell/game_state.h"
#include "shell/name_list.h"
#include "shell/xdg_folders.h"
#include "support/fixtures.h"
#include "support/hostile_files.h"
#include "support/scoped_variable.h"

namespace {

// Binary mode brings the bytes back unchanged, which the comparisons with settingsText need. A
// missing file gives an empty string, just as an empty file does.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Both players' keys go into a snapshot in this one order, so two snapshots compare key by key.
std::vector<int> keysOf(const Controls& c) { return {c.jump, c.left, c.right, c.weaponUp, c.weaponDown, c.fire}; }

// The settings of a run: every field of the options, players, roster and level, and both players' keys.
struct Snapshot {
    // One flat list holds numbers of every kind, so a field is known by its position alone.
    std::vector<int> values;
    std::vector<std::string> texts;
    bool operator==(const Snapshot&) const = default;
    // GoogleTest finds this by argument lookup and prints both lists when a comparison fails,
    // instead of the raw bytes of the object.
    friend void PrintTo(const Snapshot& s, std::ostream* out) {
        *out << ::testing::PrintToString(s.values) << ::testing::PrintToString(s.texts);
    }
};

// Reads the global game, so controls1, controls2 and devices must point at something when it is
// called.
Snapshot snapshot() {
    Snapshot s;
    // The last number is -1 while no scaling is chosen, since the field is then an empty optional.
    s.values = {game.skill, game.bloodAmount, game.wormsMode, game.windowed, game.musicEnabled,
                game.twoPlayers, game.skin1, game.skin2, game.levelIndex,
                game.scaling ? static_cast<int>(*game.scaling) : -1};
    s.values.insert(s.values.end(), game.botSkins.begin(), game.botSkins.end());
    s.texts = {game.playerName};
    s.texts.insert(s.texts.end(), game.recentAddresses.begin(), game.recentAddresses.end());
    // The number of addresses varies, so the lobby goes in last: with two addresses the texts are
    // the name, two addresses and the lobby. An empty lobby still takes its place in the list.
    s.texts.push_back(game.network.lobby);
    for (int key : keysOf(*game.controls1)) s.values.push_back(key);
    for (int key : keysOf(*game.controls2)) s.values.push_back(key);
    for (const HumanDevice& device : game.devices->humans) {
        s.values.push_back(device.usesPad);
        s.values.insert(s.values.end(), device.padGuid.begin(), device.padGuid.end());
        // padSlots holds pointers to members, and .* picks the binding each one names. A slot
        // added to padSlots thus joins the snapshot with no change here.
        for (const auto slot : padSlots) {
            s.values.insert(s.values.end(), (device.padBindings.*slot).begin(), (device.padBindings.*slot).end());
        }
    }
    return s;
}

// Lists of eight skins and four levels, in a scratch folder of their own; the settings at their defaults.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counts set the limits that the tests lean on: skin 7 and level 3 in changeEverything
        // are the last valid numbers, and "player one skin = 8" is the first one past the end.
        game.skinList = makeList("skins", 8);
        game.levelList = makeList("maps", 4);
        setDefaults();
    }
    void TearDown() override {
        // A value left changed here would reach the next test, and a skin or level number would
        // outlast the list it counts in.
        setDefaults();
        game.skinList.reset();
        game.levelList.reset();
    }

    // Writes a list file of a count line followed by one line per entry. The preview pictures are
    // really written, at 320 by 200, while the file.txt that the entries name is not made.
    std::unique_ptr<NameList> makeList(const std::string& name, int count) {
        std::string text = std::to_string(count) + "\n";
        for (int i = 0; i < count; ++i) {
            const std::string preview = dir.file(name + std::to_string(i) + ".bmp");
            writeBmp(preview, 320, 200, Rgb{});
            text += "entry " + preview + " file.txt\n";
        }
        return std::make_unique<NameList>(dir.write(name + ".txt", text), 10, 10);
    }

    static void setDefaults() {
        setDefaultSettings();
        game.windowed = 0;
        *game.devices = InputDevices{};
        // A new SettingsFile drops the path, the enabled flag and whatever else a load left in the
        // old one. Tests use this to stand for a fresh start of the game.
        game.settingsFile = SettingsFile();
    }

    // Every setting away from its default.
    static void changeEverything() {
        // Zero is written as "bring it on"; the tests below count on 2 as the default and on 3
        // being "nightmare".
        game.skill = 0;
        game.bloodAmount = 0;
        game.wormsMode = 0;
        game.windowed = 1;
        game.scaling = platform::Scaling::fill;
        game.musicEnabled = 0;
        game.twoPlayers = 1;
        game.skin1 = 3;
        game.skin2 = 4;
        // Three scattered bots get three different skins, so a mix-up between bots shows. Skin 7
        // is the last of the eight in the list.
        game.botSkins[0] = 1;
        game.botSkins[5] = 0;
        game.botSkins[17] = 7;
        game.levelIndex = 3;
        game.playerName = "dora 2";
        // One of each form the reader has to take: a numeric address with a port, a bracketed IPv6
        // address with a port, a bare name, a numeric address without a port, and a name with a
        // hyphen and a dot.
        game.recentAddresses = {"192.168.1.20:4000", "[fe80::1]:27960", "gamebox", "10.0.0.7", "a-b.lan"};
        game.network.lobby = "lobby.example:27950";
        *game.controls1 = Controls{vk::letterA + 9, vk::letterA + 10, vk::letterA + 11, vk::pageUp, vk::pageDown,
                                   vk::f1 + 5};
        *game.controls2 = Controls{vk::numpad0 + 1, vk::digit0 + 2, 0xBC, vk::leftShift, vk::tab, vk::leftControl};
        // Player two held a pad last and bound its stick and a trigger; player one only rebound a pad.
        HumanDevice& two = game.devices->humans[1];
        // The array is 32 hex digits and the closing zero. std::end lies past that zero, so 33
        // characters are copied and padGuid must have room for them.
        const char guid[] = "030000005e0400008e02000014010000";
        std::copy(std::begin(guid), std::end(guid), two.padGuid.begin());
        // A binding has two places, and pad::none marks an unused one, which is not written: this
        // one comes out as "-rightx" alone, the next as "lefttrigger b".
        two.padBindings.left = {pad::rightStickLeft, pad::none};
        two.padBindings.fire = {pad::leftTrigger, pad::b};
        game.devices->humans[0].padBindings.jump = {pad::y, pad::none};
    }

    // A settings text with every setting changed, and the snapshot it gives.
    static std::string changedText(Snapshot& changed) {
        changeEverything();
        changed = snapshot();
        // The snapshot and the text must both be taken before the reset. On return the game is
        // back at its defaults, so applying the text has to bring back each changed value.
        const std::string text = settingsText();
        setDefaults();
        return text;
    }

    // Returns how many lines were refused and hands over what went to stderr. The name passed in
    // here is the one the warnings start with, as in "settings.ini:1:". A line that names no
    // setting gives a warning but is not counted.
    static int applyQuietly(const std::string& text, std::string& warnings) {
        ::testing::internal::CaptureStderr();
        const int refused = applySettingsText(text, "settings.ini").refused;
        warnings = ::testing::internal::GetCapturedStderr();
        return refused;
    }

    // As a member it exists before SetUp and until after TearDown, so the lists and any settings
    // file stay on disk for the whole test. The derived fixture also uses it to initialise its own
    // member.
    ScratchDir dir;
};

}  // namespace

TEST_F(SettingsTest, RoundTripsEverySettingAndBinding) {
    Snapshot changed;
    const std::string text = changedText(changed);
    // Were the defaults equal to the changed settings, the round trip would prove nothing, so the
    // test stops here.
    ASSERT_NE(snapshot(), changed);
    std::string warnings;
    EXPECT_EQ(applyQuietly(text, warnings), 0) << warnings;
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(snapshot(), changed);
    // Writing the settings just read gives the same text again, so repeated saves do not drift.
    EXPECT_EQ(settingsText(), text);
    // Keys by name, values a person can read.
    EXPECT_NE(text.find("player two jump = keypad 1\n"), std::string::npos) << text;
    // This key was set as the bare code 0xBC, and the file still has a name for it.
    EXPECT_NE(text.find("player two right = comma\n"), std::string::npos) << text;
    EXPECT_NE(text.find("player two fire = left ctrl\n"), std::string::npos) << text;
    EXPECT_NE(text.find("player two next weapon = left shift\n"), std::string::npos) << text;
    EXPECT_NE(text.find("skill = bring it on\n"), std::string::npos) << text;
    EXPECT_NE(text.find("version = 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("name = dora 2\n"), std::string::npos) << text;
    // The file counts addresses from 1, so number 2 is recentAddresses[1]. The brackets keep the
    // colons of the address apart from the one before the port.
    EXPECT_NE(text.find("recent address 2 = [fe80::1]:27960\n"), std::string::npos) << text;
    EXPECT_NE(text.find("lobby = lobby.example:27950\n"), std::string::npos) << text;
    // Pads by GUID and SDL's names of their controls.
    EXPECT_NE(text.find("player two pad = 030000005e0400008e02000014010000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("player two pad left = -rightx\n"), std::string::npos) << text;
    EXPECT_NE(text.find("player two pad fire = lefttrigger b\n"), std::string::npos) << text;
    EXPECT_NE(text.find("player one pad jump = y\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("player one pad ="), std::string::npos) << "no pad held: no guid line";
}

TEST_F(SettingsTest, TheScreenChoosesTheScalingUntilThePlayerHasChosen) {
    // An empty optional is written as no line at all, not as a default value that a later start
    // would take for the player's choice.
    EXPECT_EQ(settingsText().find("scaling"), std::string::npos) << settingsText();
    game.scaling = platform::Scaling::whole;
    // The newline in front ties the match to the start of a line.
    EXPECT_NE(settingsText().find("\nscaling = whole\n"), std::string::npos) << settingsText();
    std::string warnings;
    EXPECT_EQ(applyQuietly("scaling = fill\n", warnings), 0) << warnings;
    // Comparing an optional with a plain value fails when the optional is empty, so this also
    // checks that a choice was stored.
    EXPECT_EQ(game.scaling, platform::Scaling::fill);
}

TEST_F(SettingsTest, ANameIsKeptInLowerCaseAndAFirstRunWritesNoNameOrAddress) {
    // With the name at its default there is no name line, so a file that lacks one is normal.
    EXPECT_EQ(settingsText().find("\nname ="), std::string::npos) << settingsText();
    EXPECT_EQ(settingsText().find("recent address"), std::string::npos) << settingsText();
    EXPECT_EQ(settingsText().find("lobby"), std::string::npos) << "no lobby unless the player sets one";
    std::string warnings;
    // Capitals are folded and not refused: no line counts as damaged here.
    EXPECT_EQ(applyQuietly("name = Dora 2\n", warnings), 0) << warnings;
    EXPECT_EQ(game.playerName, "dora 2");
}

// A file from before the two sides were told apart binds "control": it keeps meaning either Ctrl.
TEST_F(SettingsTest, AnOldFilesSideLessModifierKeepsMeaningBothSides) {
    std::string warnings;
    EXPECT_EQ(applyQuietly("player one fire = control\nplayer two fire = right ctrl\nplayer two jump = alt\n",
                           warnings),
              0)
        << warnings;
    EXPECT_EQ(game.controls1->fire, vk::control);
    EXPECT_EQ(game.controls2->fire, vk::rightControl);
    EXPECT_EQ(game.controls2->jump, vk::alt);
    // The same words must come out again. Were "control" written as a left or right key, one save
    // and reload would narrow the binding to that side.
    const std::string text = settingsText();
    EXPECT_NE(text.find("player one fire = control\n"), std::string::npos) << text;
    EXPECT_NE(text.find("player two fire = right ctrl\n"), std::string::npos) << text;
}

TEST_F(SettingsTest, PlayersWhoNeverTouchedAPadHaveNoPadLines) {
    // The space in front matters: without it a key name such as "keypad 1" would match too.
    EXPECT_EQ(settingsText().find(" pad"), std::string::npos) << settingsText();
}

TEST_F(SettingsTest, ADamagedLineKeepsOnlyItsOwnSettingsDefaultWithOneWarningNamingTheLine) {
    // The reason is a piece of the warning that its line must give. Some near misses: 99999999999
    // does not fit a 32-bit integer and is called no number instead of being past the end;
    // "sixteen letters ab" has 18 characters where 15 are allowed; the second guid has the right
    // 32 characters but ends in g; and the control A is refused because the names are in lower
    // case.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"skill = hardc", "not a skill"},
        {"player one ju", "cannot be read"},
        {"player one jump = flurb", "not the name of a key"},
        {"player two fire = escape", "keeps for itself"},
        {"player one skin = 8", "past the end"},
        {"bot 3 skin = -1", "past the end"},
        {"level = 99999999999", "not a number"},
        {"blood = maybe", "not on or off"},
        {"scaling = sharp", "not whole or fill"},
        {"name = dora!", "not a name of 1 to 15"},
        {"name = sixteen letters ab", "not a name of 1 to 15"},
        {"name =    ", "not a name of 1 to 15"},
        {"recent address 1 = game box", "not an address to join"},
        {"recent address 5 = 10.0.0.1:99999", "not an address to join"},
        {"lobby = 10.0.0.1:99999", "not a lobby address"},
        {"player two pad = 030000005e04", "not a pad's guid"},
        {"player two pad = 030000005e0400008e0200001401000g", "not a pad's guid"},
        {"player two pad fire = lefttrigger b x", "not one or two names of pad controls"},
        {"player one pad jump = A", "not one or two names of pad controls"},
        {" = 3", "cannot be read"},
        {"\x01\xff\xfe skill \x7f= \x80", "cannot be read"},
        // Well formed, but no setting of this game: set aside, not refused.
        {"colour = red", "names no setting"},
        {"bot 19 skin = 1", "names no setting"},
    };
    Snapshot changed;
    const std::string good = changedText(changed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The pass before left the settings changed. Without this reset the snapshot at the end
        // would match even if nothing had been read.
        setDefaults();
        // The damaged line comes first, so every good line after it still counts.
        const std::string text = std::string(c.line) + "\n" + good;
        std::string warnings;
        // A line that names no setting is told apart by its reason: it gives a warning like the
        // others, but the count of refused lines stays 0.
        const bool unknown = std::string(c.reason) == "names no setting";
        EXPECT_EQ(applyQuietly(text, warnings), unknown ? 0 : 1);
        // One newline means one warning, so neither the damaged line nor a good one after it is
        // reported twice.
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
        EXPECT_NE(warnings.find("settings.ini:1:"), std::string::npos) << warnings;
        EXPECT_NE(warnings.find(c.reason), std::string::npos) << warnings;
        // The text still holds a good line for the setting that was damaged, so the result is the
        // full set of changes.
        EXPECT_EQ(snapshot(), changed);
    }
    // Placed after the good lines, a damaged line leaves the good value of its setting in place.
    setDefaults();
    std::string warnings;
    EXPECT_EQ(applyQuietly(good + "skill = hardc\nplayer one skin = 8\n", warnings), 2);
    EXPECT_EQ(snapshot(), changed);
}

TEST_F(SettingsTest, PathFollowsXdgConfigHomeOrFallsBackToHome) {
    // A null pointer stands for an unset variable. A relative or empty XDG_CONFIG_HOME counts as
    // unset, and so does a relative HOME; with neither of use the path is empty, not a folder
    // under the working one.
    const struct {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/tmp/cfg", "/home/ann", "/tmp/cfg"},
        {nullptr, "/home/ann", "/home/ann/.config"},
        {"relative/cfg", "/home/ann", "/home/ann/.config"},
        {"", "/home/ann", "/home/ann/.config"},
        {nullptr, nullptr, ""},
        {nullptr, "not/absolute", ""},
    };
    for (const auto& c : cases) {
        const EnvironmentVariable xdg("XDG_CONFIG_HOME", c.xdg);
        const EnvironmentVariable home("HOME", c.home);
        EXPECT_EQ(configHome().string(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

// Sends the game's own search for its configuration folder into the scratch folder. The folder
// "config" is not made beforehand, so a test starts as on a first run unless it writes a file
// itself.
class SettingsFileTest : public SettingsTest {
protected:
    // Has to agree with the path that load works out for itself, which the first test below
    // compares.
    std::filesystem::path settingsPath() const {
        return std::filesystem::path(dir.file("config")) / "kelvo/settings.ini";
    }
    // Puts a file in place before a load, making its folder first and replacing any earlier text.
    // The stream is a temporary, so it is flushed and closed when the statement ends and load sees
    // the whole text.
    void writeSettings(const std::string& text) const {
        std::filesystem::create_directories(settingsPath().parent_path());
        std::ofstream(settingsPath(), std::ios::binary) << text;
    }
    // The base class builds dir first, so it can be used here, and the variable is set before
    // SetUp runs.
    EnvironmentVariable xdg{"XDG_CONFIG_HOME", dir.file("config").c_str()};
};

TEST_F(SettingsFileTest, AFirstRunReadsNothingAndWritesNothingUntilASettingChanges) {
    // There is no file yet, but load still works out the path that a later save writes to.
    game.settingsFile.load();
    EXPECT_EQ(game.settingsFile.path, settingsPath());
    // No setting differs from what load left, so no file is made.
    game.settingsFile.saveIfChanged();
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
    game.skill = 3;
    game.settingsFile.saveIfChanged();
    // Neither folder of the path existed, so the save had to make them as well as the file.
    EXPECT_EQ(readFile(settingsPath()), settingsText());
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(settingsPath().parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SettingsFileTest, SavedSettingsComeBackAtTheNextStart) {
    // Loading comes before the changes, so that they count as changes when the save compares.
    game.settingsFile.load();
    changeEverything();
    const Snapshot changed = snapshot();
    game.settingsFile.saveIfChanged();
    // This replaces the SettingsFile too, so the load that follows has the file alone to go by, as
    // a new process would.
    setDefaults();
    game.settingsFile.load();
    EXPECT_EQ(snapshot(), changed);
}

TEST_F(SettingsFileTest, ADamagedFileIsRewrittenWholeAtTheNextSave) {
    writeSettings("version = 1\nskill = nightmare\nplayer one fire = \x01\x02\nblood = off\ntruncat");
    ::testing::internal::CaptureStderr();
    game.settingsFile.load();
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 2) << warnings;
    EXPECT_NE(warnings.find(settingsPath().string() + ":3:"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(settingsPath().string() + ":5:"), std::string::npos) << warnings;
    EXPECT_EQ(game.skill, 3);
    EXPECT_EQ(game.bloodAmount, 0);
    EXPECT_EQ(game.controls1->fire, Controls{}.fire);
    // No setting was changed after the load, yet this save writes: damage is reason enough. The
    // broken lines are gone afterwards, as the file equals settingsText.
    game.settingsFile.saveIfChanged();
    EXPECT_EQ(readFile(settingsPath()), settingsText());
}

TEST_F(SettingsFileTest, LinesOfSettingsThisGameDoesNotKnowAreKeptThroughASave) {
    // The middle line has the form of a setting, but the game has none of that name. Such a line
    // must not be treated like a damaged one, which the next save drops.
    writeSettings("skill = nightmare\npad 0300aa jump = button 3\nblood = off\n");
    ::testing::internal::CaptureStderr();
    game.settingsFile.load();
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find(settingsPath().string() + ":2: names no setting"), std::string::npos) << warnings;
    EXPECT_EQ(game.skill, 3);
    EXPECT_EQ(game.bloodAmount, 0);
    // Nothing changed: the file stays as it was.
    game.settingsFile.saveIfChanged();
    EXPECT_EQ(readFile(settingsPath()), "skill = nightmare\npad 0300aa jump = button 3\nblood = off\n");
    // A real change makes the save rewrite the file, and the line set aside has to be written out
    // with the rest.
    game.skill = 1;
    game.settingsFile.saveIfChanged();
    const std::string saved = readFile(settingsPath());
    EXPECT_NE(saved.find("skill = hurt me plenty\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\npad 0300aa jump = button 3\n"), std::string::npos) << saved;
    // Read back, the kept line is still only set aside.
    setDefaults();
    ::testing::internal::CaptureStderr();
    game.settingsFile.load();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.skill, 1);
    // The kept line must not count as a change or be added a second time, so the file stays the
    // same to the byte.
    game.settingsFile.saveIfChanged();
    EXPECT_EQ(readFile(settingsPath()), saved);
}

TEST_F(SettingsFileTest, AFailedWriteIsReportedAndTheGameGoesOn) {
    // The configuration folder is a plain file, so no folder can be made under it, even by root.
    std::ofstream(dir.file("config")) << "not a folder";
    game.settingsFile.load();
    // Without a change the save would not try to write, and there would be no failure to report.
    game.skill = 0;
    ::testing::internal::CaptureStderr();
    // The failure goes to stderr with the path in it and not to the caller as an exception.
    EXPECT_NO_THROW(game.settingsFile.saveIfChanged());
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("could not save the settings to " + settingsPath().string()), std::string::npos)
        << report;
    // The setting in memory keeps its new value though it could not be stored.
    EXPECT_EQ(game.skill, 0);
}

TEST_F(SettingsFileTest, ASettingsFileThatIsNoSmallPlainFileGivesTheDefaultsAtOnce) {
    for (const HostileFile& hostile : hostileFiles) {
        // The folder is made anew in each pass, because the end of the pass removes it.
        std::filesystem::create_directories(settingsPath().parent_path());
        makeHostileFile(settingsPath(), hostile.kind);
        game.settingsFile = SettingsFile{};
        ::testing::internal::CaptureStderr();
        game.settingsFile.load();
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The sparse file is a regular file, so it passes the check of its kind and is turned away
        // for its length, with wording of its own.
        const char* says = hostile.kind == HostileKind::sparse ? "is too long to be a settings file" : hostile.says;
        EXPECT_NE(said.find(settingsPath().string() + " " + says), std::string::npos) << hostile.what << ": " << said;
        // Two is the default skill, so nothing was taken from the file.
        EXPECT_EQ(game.skill, 2) << hostile.what;
        // What is not a file of ours is left as it is.
        game.skill = 3;
        // The change just made gives the save something to write, so leaving the file alone is a
        // decision and not a lack of work.
        game.settingsFile.saveIfChanged();
        // symlink_status does not follow links, so a link is judged as a link. A regular file here
        // would mean that the save had replaced what stood there. The sparse file is regular to
        // begin with, so this check could not tell.
        if (hostile.kind != HostileKind::sparse) {
            EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(settingsPath())))
                << hostile.what;
        }
        setDefaults();
        // The next pass needs the same path free for another kind of file.
        std::filesystem::remove_all(settingsPath().parent_path());
    }
}

TEST_F(SettingsFileTest, SavesCutShortLeaveAtMostOneTemporaryFileWhichTheNextStartRemoves) {
    // Loading before the forks gives each child the path to save to.
    game.settingsFile.load();
    const std::filesystem::path folder = settingsPath().parent_path();
    // Saves killed at random moments, as a desktop session ending or a crash would.
    for (int kill = 0; kill < 40; ++kill) {
        // The parent sleeps 1000 + kill * 373 % 4000 microseconds before it kills the child: 1000
        // for kill 0, 1103 for kill 11, below 5000 throughout. The moments are spread out but the
        // same in every run. It then waits for the child, so two children never write at once.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The skill goes 0, 1, 2, 3 and round again, so it differs from one save to the next
            // and saveIfChanged has something to write each time. The loop has no end, so a child
            // never runs the rest of the test.
            for (int save = 0;; ++save) {
                game.skill = save % 4;
                game.bloodAmount = save % 2;
                game.settingsFile.saveIfChanged();
            }
        }
        ::usleep(static_cast<useconds_t>(1000 + kill * 373 % 4000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    int temporaries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The comparison adds 1 for each entry other than the settings file. Forty kills may leave
        // one such file between them, so leftovers must not pile up.
        temporaries += entry.path().filename() != "settings.ini";
    }
    EXPECT_LE(temporaries, 1);
    // A temporary file of an earlier version's form, a foreign file and the folder's own are told apart.
    std::ofstream(folder / "settings.ini.tmp-a1B2c3") << "skill = nightmare\n";
    // The ending "mine" is not six characters like "a1B2c3", so this file stays. The next one has
    // a fitting ending but belongs to another file name, so it stays too.
    std::ofstream(folder / "settings.ini.tmp-mine") << "a user's";
    std::ofstream(folder / "other.ini.tmp-ABCDEF") << "another program's";
    ::testing::internal::CaptureStderr();
    game.settingsFile.load();
    // Every save was whole: the file left reads without a fault.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // A directory is listed in no set order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"other.ini.tmp-ABCDEF", "settings.ini", "settings.ini.tmp-mine"}));
}

TEST_F(SettingsFileTest, DefaultsOnlyTouchesNoFile) {
    writeSettings("skill = nightmare\n");
    // Must be set before load, which would otherwise read the skill from the file.
    game.settingsFile.enabled = false;
    game.settingsFile.load();
    EXPECT_EQ(game.skill, 2);
    // Gives both ways of saving a change to write, so the file stays as it is because of the flag
    // alone.
    game.bloodAmount = 0;
    game.settingsFile.saveIfChanged();
    saveChangedSettings();
    EXPECT_EQ(readFile(settingsPath()), "skill = nightmare\n");
}
