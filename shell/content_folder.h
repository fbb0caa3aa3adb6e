#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where the game's content lies: the folder that holds base/. Empty means the working folder.
// Looked for in the working folder, then beside the executable in ../share/kelvo, then in the executable's
// own folder (a build folder), then in each of $XDG_DATA_DIRS as kelvo/; with none found, the working
// folder, whose loads then fail by name.
std::string findContentRoot(const std::filesystem::path& executable);

// The running program's own file, or nothing when the system does not say.
std::filesystem::path executablePath();

// The folder that holds base/ as the running game uses it, for people reading --version.
std::filesystem::path contentFolderShown();

// A path as the files name it: a base/ path lies under the content root, anything else as it stands.
std::string contentPath(const std::string& path);

// A path named inside the file namingFile: base/ paths name the game's content, absolute paths stand as
// they are, and any other relative path lies beside namingFile.
std::string pathNamedIn(const std::string& word, const std::string& namingFile);

// Can a path named inside a player's own folder be used safely: a base/ path or a path inside that folder,
// never absolute and never climbing out with "..".
bool staysInsideFolder(const std::string& word);
