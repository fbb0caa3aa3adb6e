/*
 * Translates between the game state and a text of "name = value" lines, and keeps that text in a
 * file. One table drives both ways: settingsText() asks each entry to write its value, and
 * applyLine() finds the entry by name and lets it read one. SettingsFile remembers in `held` the
 * text it takes the file to have, and saves only when the present text differs. The level and skin
 * lists must be loaded before load(), or the lines that index them are refused.
 */
#include "settings/settings_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <optional>
#include <vector>

#include "input/controls.h"
#include "input/input_devices.h"
#include "input/key_names.h"
#include "input/pad_binding_text.h"
#include "platform/plain_file.h"
#include "shell/atomic_file.h"
#include "shell/game_state.h"
#include "shell/join_address.h"
#include "shell/name_list.h"
#include "shell/player_name.h"
#include "shell/xdg_folders.h"

namespace {

// Written to the file, but not compared on reading: any version from 1 up is accepted, and the
// lines this game does not know are carried along.
constexpr int fileVersion = 1;
constexpr int shownBotSlots = 18;
constexpr std::size_t longestFile = 64 * 1024;
constexpr std::size_t longestLine = 200;

// The place in this array is the value of game.skill, so a change of order changes what existing
// files mean.
constexpr const char* skillNames[] = {"bring it on", "hurt me plenty", "hardcore", "nightmare"};
constexpr int skillCount = static_cast<int>(std::size(skillNames));

// One kind of line: its name, how its value is read into the game state (nullptr when accepted, else why
// not) and how it is written (nothing: no line, as for an empty bot slot). `which` tells lines of one kind
// apart: the on-off setting, the player and binding, the slot. A new kind of line is one more entry.
struct SettingLine {
    std::string name;
    int which;
    const char* (*read)(int which, std::string_view value);
    std::optional<std::string> (*write)(int which);
};

using Value = std::optional<std::string>;

// The number must fill the whole text: "12" and "-1" pass, while "12x", "+5", an empty text and a
// value too large for an int give nothing.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The field is set only after both checks, so a refused line leaves it as it was. A list that is
// not there refuses every index; a list of 4 takes 0 to 3.
const char* readIndex(std::string_view value, const NameList* list, int& field) {
    const std::optional<int> index = wholeNumber(value);
    if (!index) return "not a number";
    if (!list || *index < 0 || *index >= list->count) return "past the end of its list";
    field = *index;
    return nullptr;
}

const char* readVersion(int, std::string_view value) {
    const std::optional<int> version = wholeNumber(value);
    return version && *version >= 1 ? nullptr : "not a version number";
}
Value writeVersion(int) { return std::to_string(fileVersion); }

const char* readSkill(int, std::string_view value) {
    for (int skill = 0; skill < skillCount; ++skill) {
        if (value == skillNames[skill]) {
            game.skill = skill;
            return nullptr;
        }
    }
    return "not a skill";
}
// A skill outside the table is written as "hardcore", which keeps the index within the array and
// the line readable.
Value writeSkill(int) { return skillNames[game.skill >= 0 && game.skill < skillCount ? game.skill : 2]; }

const char* readDisplay(int, std::string_view value) {
    if (value == "window") game.windowed = 1;
    else if (value == "full screen") game.windowed = 0;
    else return "not window or full screen";
    return nullptr;
}
Value writeDisplay(int) { return game.windowed ? "window" : "full screen"; }

// Written once the player has chosen; until then the screen decides.
const char* readScaling(int, std::string_view value) {
    if (value == "whole") game.scaling = platform::Scaling::whole;
    else if (value == "fill") game.scaling = platform::Scaling::fill;
    else return "not whole or fill";
    return nullptr;
}
// No choice gives no line, so that a later start still lets the screen decide.
Value writeScaling(int) {
    if (!game.scaling) return std::nullopt;
    return *game.scaling == platform::Scaling::fill ? "fill" : "whole";
}

const char* readPlayers(int, std::string_view value) {
    if (value == "1") game.twoPlayers = 0;
    else if (value == "2") game.twoPlayers = 1;
    else return "not 1 or 2";
    return nullptr;
}
Value writePlayers(int) { return game.twoPlayers ? "2" : "1"; }

const char* readLevel(int, std::string_view value) {
    return readIndex(value, game.levelList.get(), game.levelIndex);
}
Value writeLevel(int) { return std::to_string(game.levelIndex); }

constexpr const char* onOffNames[] = {"blood", "worms mode", "match music"};
// The order here must match onOffNames, as buildLines() passes the place of the name as `which`.
int& onOffSetting(int which) {
    if (which == 0) return game.bloodAmount;
    if (which == 1) return game.wormsMode;
    return game.musicEnabled;
}
const char* readOnOff(int which, std::string_view value) {
    if (value == "on") onOffSetting(which) = 1;
    else if (value == "off") onOffSetting(which) = 0;
    else return "not on or off";
    return nullptr;
}
Value writeOnOff(int which) { return onOffSetting(which) ? "on" : "off"; }

int& skinOf(int player) { return player == 0 ? game.skin1 : game.skin2; }
const char* readSkin(int player, std::string_view value) {
    return readIndex(value, game.skinList.get(), skinOf(player));
}
Value writeSkin(int player) { return std::to_string(skinOf(player)); }

// `which` is player * bindingCount + the binding's place in controlSlots.
constexpr int bindingCount = static_cast<int>(std::size(controlSlots));
// If there were 5 bindings, `which` 7 would be the second player (7 / 5 = 1) and the third slot (7
// % 5 = 2). buildLines() packs the number the same way, so the two must change together.
int& boundKey(int which) {
    Controls& controls = which / bindingCount == 0 ? *game.controls1 : *game.controls2;
    return controls.*controlSlots[which % bindingCount].slot;
}
// Both checks come before the key is stored, so a refused line leaves the earlier binding in
// place.
const char* readBinding(int which, std::string_view value) {
    const int key = keyFromName(value);
    if (key == 0) return "not the name of a key";
    if (matchKeyReason(key)) return "a key the match keeps for itself";
    boundKey(which) = key;
    return nullptr;
}
// A key without a name cannot be read back, so its line is left out.
Value writeBinding(int which) {
    const char* name = keyName(boundKey(which));
    return name ? Value(name) : std::nullopt;
}

// The pad a player held last, by GUID: the player starts on the keyboard and takes that pad when it comes.
HumanDevice& deviceOf(int player) { return game.devices->humans[player]; }
const char* readPad(int player, std::string_view value) {
    return readGuid(value, deviceOf(player).padGuid) ? nullptr : "not a pad's guid";
}
Value writePad(int player) {
    const std::string guid = guidText(deviceOf(player).padGuid);
    return guid.empty() ? std::nullopt : Value(guid);
}

// `which` as for the keys; written once the player has held a pad or bound one.
PadBindings::Slot& boundPadSlot(int which) {
    return deviceOf(which / bindingCount).padBindings.*padSlots[which % bindingCount];
}
const char* readPadBinding(int which, std::string_view value) {
    return readSlot(value, boundPadSlot(which)) ? nullptr : "not one or two names of pad controls";
}
// writePad() serves here as the test for a remembered pad. With one, or with a single binding
// changed from the defaults, all of the player's pad lines are written, those still at their
// defaults too.
Value writePadBinding(int which) {
    const HumanDevice& device = deviceOf(which / bindingCount);
    if (!writePad(which / bindingCount) && device.padBindings == PadBindings{}) return std::nullopt;
    return slotText(boundPadSlot(which));
}

// A negative skin marks an empty slot. "empty" is taken when a file says it, though writeBotSkin()
// leaves such a slot without a line.
const char* readBotSkin(int slot, std::string_view value) {
    if (value != "empty") return readIndex(value, game.skinList.get(), game.botSkins[slot]);
    game.botSkins[slot] = -1;
    return nullptr;
}
Value writeBotSkin(int slot) {
    return game.botSkins[slot] < 0 ? std::nullopt : Value(std::to_string(game.botSkins[slot]));
}

// Put in lower case before the check, so a name typed with capitals is accepted and comes back
// from the next save in lower case.
const char* readName(int, std::string_view value) {
    const std::string name = lowerCase(value);
    if (!isPlayerName(name)) return "not a name of 1 to 15 letters, digits and spaces";
    game.playerName = name;
    return nullptr;
}
Value writeName(int) { return game.playerName.empty() ? std::nullopt : Value(game.playerName); }

const char* readRecentAddress(int which, std::string_view value) {
    if (!isJoinAddress(value)) return "not an address to join";
    game.recentAddresses[which] = std::string(value);
    return nullptr;
}
Value writeRecentAddress(int which) {
    const std::string& address = game.recentAddresses[which];
    return address.empty() ? std::nullopt : Value(address);
}

const char* readLobby(int, std::string_view value) {
    if (!isJoinAddress(value)) return "not a lobby address (HOST:PORT)";
    game.network.lobby = std::string(value);
    return nullptr;
}
Value writeLobby(int) { return game.network.lobby.empty() ? std::nullopt : Value(game.network.lobby); }

// The order of the entries is the order of the lines in the file. Names must differ, since
// applyLine() stops at the first match; the extra "pad " keeps a pad binding apart from the key
// binding of the same control.
std::vector<SettingLine> buildLines() {
    std::vector<SettingLine> lines = {
        {"version", 0, readVersion, writeVersion},
        {"skill", 0, readSkill, writeSkill},
    };
    for (int which = 0; which < 3; ++which) lines.push_back({onOffNames[which], which, readOnOff, writeOnOff});
    lines.push_back({"display", 0, readDisplay, writeDisplay});
    lines.push_back({"scaling", 0, readScaling, writeScaling});
    lines.push_back({"players", 0, readPlayers, writePlayers});
    for (int player = 0; player < 2; ++player) {
        const std::string prefix = std::string(playerNames[player]) + " ";
        lines.push_back({prefix + "skin", player, readSkin, writeSkin});
        for (int b = 0; b < bindingCount; ++b) {
            lines.push_back({prefix + controlSlots[b].name, player * bindingCount + b, readBinding, writeBinding});
        }
        lines.push_back({prefix + "pad", player, readPad, writePad});
        for (int b = 0; b < bindingCount; ++b) {
            lines.push_back({prefix + "pad " + controlSlots[b].name, player * bindingCount + b, readPadBinding,
                             writePadBinding});
        }
    }
    for (int slot = 0; slot < shownBotSlots; ++slot) {
        // The file counts slots from 1 and the game from 0: "bot 1 skin" is slot 0. The recent
        // addresses are numbered the same way.
        lines.push_back({"bot " + std::to_string(slot + 1) + " skin", slot, readBotSkin, writeBotSkin});
    }
    lines.push_back({"level", 0, readLevel, writeLevel});
    lines.push_back({"name", 0, readName, writeName});
    lines.push_back({"lobby", 0, readLobby, writeLobby});
    for (int which = 0; which < GameState::recentAddressCount; ++which) {
        lines.push_back({"recent address " + std::to_string(which + 1), which, readRecentAddress, writeRecentAddress});
    }
    return lines;
}

// Built on the first call and kept. The entries hold only numbers and functions, and the game
// state is looked up at each read or write, so the table does not go stale when the settings
// change.
const std::vector<SettingLine>& settingLines() {
    static const std::vector<SettingLine> lines = buildLines();
    return lines;
}

// The carriage return is among the blanks so that a file with Windows line ends reads the same.
// The result points into `text`, which must outlive it.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Bytes above 127 fail whether char is signed or not: they are below the space in one case and
// above '~' in the other.
bool printable(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); });
}

// Recognised by its address, not its wording, so callers must compare with this very constant.
constexpr const char* unknownSetting = "names no setting this game knows; kept in the file as it is";

// Why a line cannot be used (unknownSetting: it is well formed but names no setting here), or nullptr once
// it has been applied.
const char* applyLine(std::string_view line) {
    if (line.size() > longestLine || !printable(line)) return "cannot be read";
    // Only the first equals sign divides the line: "a = b = c" has the name "a" and the value "b =
    // c". An empty value still goes to the setting's reader, which decides on it.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return "cannot be read";
    const std::string_view name = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (name.empty()) return "cannot be read";
    for (const SettingLine& setting : settingLines()) {
        if (setting.name == name) return setting.read(setting.which, value);
    }
    return unknownSetting;
}

void warn(const std::string& fileName, int lineNumber, const char* reason) {
    const char* outcome = reason == unknownSetting ? "" : "; that setting keeps its default";
    std::fprintf(stderr, "kelvo: %s:%d: %s%s\n", fileName.c_str(), lineNumber, reason, outcome);
}

}  // namespace

// Entries without a value are skipped, so what a file leaves out stays at whatever the game starts
// with.
std::string settingsText() {
    std::string text =
        "# Kelvo's settings: \"name = value\" lines. A line the game cannot read keeps that setting's default.\n";
    for (const SettingLine& setting : settingLines()) {
        const std::optional<std::string> value = setting.write(setting.which);
        if (value) text += setting.name + " = " + *value + "\n";
    }
    return text;
}

// Lines are applied in order, so of two good lines for one setting the later wins. A bad line is
// reported and passed over, and the rest of the text still counts.
SettingsReading applySettingsText(std::string_view text, const std::string& fileName) {
    SettingsReading reading;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // Without a line break `end` is npos and the rest of the text is taken, so a last line
        // that is not ended is read too.
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before blank lines and comments are skipped, so that a warning gives the line
        // number an editor shows.
        ++lineNumber;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const char* reason = applyLine(line);
        if (!reason) continue;
        warn(fileName, lineNumber, reason);
        if (reason == unknownSetting) {
            // Stored trimmed and always ended by a line break, ready for wholeText() to append.
            reading.unknownLines.append(line).append("\n");
        } else {
            ++reading.refused;
        }
    }
    return reading;
}

// The heading starts with '#', so reading skips it and it does not pile up from save to save.
// Comments a player added are skipped as well and are gone after the next save.
std::string SettingsFile::wholeText() const {
    if (unknown.empty()) return settingsText();
    return settingsText() + "# Settings this version of the game does not know, kept as they were.\n" + unknown;
}

void SettingsFile::load() {
    unknown.clear();
    // Taken before the file is read: when there is none, this text stands for it, and no file is
    // made until a setting changes.
    held = settingsText();
    if (!enabled) return;
    const std::filesystem::path folder = configHome();
    if (folder.empty()) {
        std::fputs("kelvo: no configuration folder (HOME is not set); settings are not kept\n", stderr);
        enabled = false;
        return;
    }
    path = folder / "kelvo" / "settings.ini";
    removeStaleTemporaryFiles(path);
    std::string text, fault;
    const platform::FileRead read = platform::readPlainFile(path.string(), longestFile, text, fault);
    if (read != platform::FileRead::whole) {
        if (read == platform::FileRead::missing) return;
        // An empty `held` forces the next save, because the text to write begins with a comment
        // line and so is never empty.
        if (read == platform::FileRead::tooLarge) {
            std::fprintf(stderr, "kelvo: %s is too long to be a settings file; the defaults are used\n",
                         path.c_str());
            // Written whole at the next save.
            held.clear();
            return;
        }
        // Something that is not a file of ours stays as it is.
        std::fprintf(stderr, "kelvo: %s %s; the defaults are used and settings are not kept\n", path.c_str(),
                     fault.c_str());
        // Turns saving off as well, or the next change would overwrite what could not be read.
        enabled = false;
        return;
    }
    const SettingsReading reading = applySettingsText(text, path.string());
    // Must be set before wholeText() is taken below, or the unknown lines would look like a change
    // at the next save. That text is built anew and not the file's own bytes, so a file that
    // differs only in spacing or comments is not rewritten.
    unknown = reading.unknownLines;
    // A damaged file is written whole at the next save.
    held = reading.refused > 0 ? std::string() : wholeText();
}

// Does nothing until load() has found a folder. `held` moves on only after a write that succeeded,
// so a failed save is tried again at the next call.
void SettingsFile::saveIfChanged() {
    if (!enabled || path.empty()) return;
    const std::string text = wholeText();
    if (text == held) return;
    std::string error;
    if (!writeFileAtomically(path, text, error)) {
        std::fprintf(stderr, "kelvo: could not save the settings to %s: %s\n", path.c_str(), error.c_str());
        return;
    }
    held = text;
}

void saveChangedSettings() { game.settingsFile.saveIfChanged(); }
