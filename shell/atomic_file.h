#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Writes the whole text or nothing: a temporary file in the same folder, flushed to the disk, then renamed
// over the old one, so a crash or a full disk never leaves half a file. Makes the folder when missing.
// False with the reason in error when it could not.
// The temporary file has one fixed name beside the file (NAME.tmp), taken under a lock on the folder, so
// however often a save is cut short, at most that one is left, and the next save replaces it.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error);

// Removes what cut-short saves of path left: NAME.tmp, and NAME.tmp-XXXXXX of earlier versions of the game.
// Other files are left alone.
void removeStaleTemporaryFiles(const std::filesystem::path& path);
