#pragma once

#include <filesystem>
#include <vector>

// The folders of the desktop's conventions. A variable that is unset or not absolute is passed over.
// $XDG_CONFIG_HOME, else ~/.config; empty when neither gives an absolute folder.
std::filesystem::path configHome();
// $XDG_DATA_HOME, else ~/.local/share; empty when neither gives an absolute folder.
std::filesystem::path dataHome();
// $XDG_CACHE_HOME, else ~/.cache; empty when neither gives an absolute folder.
std::filesystem::path cacheHome();
// $XDG_DATA_DIRS, else /usr/local/share and /usr/share; relative entries are skipped.
std::vector<std::filesystem::path> dataDirs();
