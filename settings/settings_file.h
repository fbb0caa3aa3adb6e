#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The settings and key bindings as the file's text: a version line, then one "name = value" line each.
std::string settingsText();

struct SettingsReading {
    int refused = 0;           // lines that could not be used
    std::string unknownLines;  // well-formed lines naming no setting this game knows, one per line
};
// Applies the readable lines of a settings text to the game state. A line that cannot be read, names an
// unknown key or holds a value out of range keeps that setting as it was; a well-formed line naming a setting
// this game does not know (one of a later version) is set aside. Each writes one warning naming fileName and
// the line to standard error.
SettingsReading applySettingsText(std::string_view text, const std::string& fileName);

// The run's settings file, $XDG_CONFIG_HOME/kelvo/settings.ini: read once at start-up over the defaults,
// written whole (atomically) whenever the settings differ from what the file last held.
class SettingsFile {
public:
    // Needs the skin and level lists, to check the indices against them. A missing file changes nothing.
    void load();
    // A failed write is reported on standard error; the game goes on and tries again at the next save.
    void saveIfChanged();

    bool enabled = true;  // off (--defaults): neither read nor written
    std::filesystem::path path;

private:
    std::string wholeText() const;

    std::string held;     // the text the file holds now, as far as the game knows
    std::string unknown;  // lines of settings this game does not know, written back as they were
};

// Saves the run's settings if a screen changed them (the game state's own settings file).
void saveChangedSettings();
