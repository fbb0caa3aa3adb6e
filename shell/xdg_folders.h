#pragma once

#include <filesystem>

// The game's own folders for what it writes: $XDG_CONFIG_HOME/kelvo (else ~/.config/kelvo) and
// $XDG_DATA_HOME/kelvo (else ~/.local/share/kelvo). A variable that is unset or not absolute is passed over;
// empty when neither it nor HOME gives an absolute folder.
std::filesystem::path configFolder();
std::filesystem::path dataFolder();
