#pragma once

#include <filesystem>
#include <ostream>
#include <string>

class NameList;

// What a player's own folder holds: a level (level.txt, level.bmp, preview.bmp) or a skin (skin.txt,
// sheet.bmp, jump.wav, preview.bmp).
enum class OwnEntryKind { level, skin };

// Can the menus show this as an entry's name: 1 to 19 lowercase letters a to z?
bool showableEntryName(const std::string& name);

// What keeps one of a player's own folders out of its list; empty when it can join.
std::string ownEntryFault(const std::filesystem::path& folder, OwnEntryKind kind);

// Adds every usable subfolder of folder (hidden ones aside) after the list's entries, sorted by name, until the list holds
// NameList::capacity entries. Each one left out gets a line on faults naming its folder and why.
void addOwnEntries(NameList& list, const std::filesystem::path& folder, OwnEntryKind kind, std::ostream& faults);

// Where a player keeps their own levels and skins.
std::filesystem::path ownLevelsFolder();
std::filesystem::path ownSkinsFolder();
