#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

class NameList;

// What a player's own folder holds: a level (level.txt, level.bmp, preview.bmp) or a skin (skin.txt,
// sheet.bmp, jump.wav, preview.bmp).
enum class OwnEntryKind { level, skin };

// Can the menus show this as an entry's name: 1 to 19 lowercase letters a to z?
bool showableEntryName(const std::string& name);

// What keeps one of a player's own folders out of its list; empty when it can join.
std::string ownEntryFault(const std::filesystem::path& folder, OwnEntryKind kind);

// Adds every usable subfolder of folder (hidden ones aside) after the list's entries, sorted by name, until the list holds
// NameList::capacity entries. Each one left out gets a line on faults naming its folder and why, with the
// files in it named from the folder; the same notes, "name: why", are returned for the screens.
std::vector<std::string> addOwnEntries(NameList& list, const std::filesystem::path& folder, OwnEntryKind kind,
                                       std::ostream& faults);

// What the level list says about the levels and skins left out: a line with how many, then each one's
// note after its kind ("level mine: level.txt ..."), wrapped at lineLength characters and lower case as
// the small font draws it, at most maxLines lines; the notes that do not fit are counted on the last line.
std::vector<std::string> leftOutLines(const std::vector<std::string>& levels, const std::vector<std::string>& skins,
                                      int lineLength, int maxLines);

// Where a player keeps their own levels and skins.
std::filesystem::path ownLevelsFolder();
std::filesystem::path ownSkinsFolder();
