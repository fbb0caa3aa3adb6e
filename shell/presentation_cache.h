#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/presentation_probe.h"

// The display's answer to how frames reach it, kept per display in a small file of lines
// "surface IDENTITY" or "renderer IDENTITY" under a version line, newest first, so that a start asks the
// display only the first time. A file that is not one of these, too long or damaged is passed over: its lines
// that cannot be read count for nothing and the next answer writes it again whole.
std::optional<platform::Presentation> cachedPresentation(std::string_view fileText, const std::string& identity);
// The file's text with this display's answer first, the readable answers for other displays after it, at most
// a few in all.
std::string withPresentation(std::string_view fileText, const std::string& identity, platform::Presentation answer);

using DisplayQuestion = std::function<std::optional<platform::Presentation>()>;
// The answer for the display named by identity: from the file at path when it holds one, else asked and
// written there (atomically). No identity or no path: asked, never kept. A question left unanswered is the
// surface, not kept either.
platform::Presentation presentationFor(const std::filesystem::path& path, const std::string& identity,
                                       const DisplayQuestion& ask);

// Chooses how the game's frames reach this display, before its video layer starts: settled by the
// environment, or from $XDG_CACHE_HOME/kelvo/presentation, else asked of the display.
void choosePresentation();
