#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Writes the whole text or nothing: a temporary file in the same folder, flushed to the disk, then renamed
// over the old one, so a crash or a full disk never leaves half a file. Makes the folder when missing.
// False with the reason in error when it could not.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text, std::string& error);
