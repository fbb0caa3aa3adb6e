/*
 * Remembers for each display how frames should reach it. choosePresentation takes a settled answer
 * if there is one; otherwise presentationFor reads the kept text, looks the identity up and, on a
 * miss, asks and rewrites the text with the new answer in front. Parsing and composing work on
 * text alone and touch no file.
 */
#include "shell/presentation_cache.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/pixel_console.h"
#include "shell/atomic_file.h"
#include "shell/xdg_folders.h"

namespace {

constexpr std::string_view versionLine = "kelvo presentation 1";
constexpr std::size_t longestFile = 4096;
constexpr int keptDisplays = 8;

// The identity is a view into the text given to entries, so an Entry must not outlive that text.
struct Entry {
    platform::Presentation answer;
    std::string_view identity;
};

std::optional<Entry> readLine(std::string_view line) {
    const bool readable = std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; });
    if (!readable) return std::nullopt;
    for (auto [word, answer] : {std::pair{std::string_view("surface "), platform::Presentation::surface},
                                {std::string_view("renderer "), platform::Presentation::renderer}}) {
        // A word with nothing after it is refused, so no entry has an empty identity. The rest of
        // the line is taken whole, spaces included.
        if (line.starts_with(word) && line.size() > word.size()) return Entry{answer, line.substr(word.size())};
    }
    return std::nullopt;
}

// The readable entries of a file of ours, oldest last; nothing for any other file.
std::vector<Entry> entries(std::string_view text) {
    std::vector<Entry> found;
    if (text.size() > longestFile) return found;
    const auto firstEnd = text.find('\n');
    if (firstEnd == std::string_view::npos || text.substr(0, firstEnd) != versionLine) return found;
    text.remove_prefix(firstEnd + 1);
    while (!text.empty()) {
        const auto end = text.find('\n');
        // A last line without its end was cut short.
        if (end == std::string_view::npos) break;
        if (const std::optional<Entry> entry = readLine(text.substr(0, end))) found.push_back(*entry);
        text.remove_prefix(end + 1);
    }
    return found;
}

const char* answerWord(platform::Presentation answer) {
    return answer == platform::Presentation::surface ? "surface" : "renderer";
}

std::string readCacheFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // One byte above the limit, so an overlong file arrives as 4097 bytes and entries rejects it.
    // A file that cannot be opened gives a gcount of 0 and so an empty text, which holds no
    // answer.
    std::string text(longestFile + 1, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

}  // namespace

std::optional<platform::Presentation> cachedPresentation(std::string_view fileText, const std::string& identity) {
    for (const Entry& entry : entries(fileText)) {
        if (entry.identity == identity) return entry.answer;
    }
    return std::nullopt;
}

std::string withPresentation(std::string_view fileText, const std::string& identity, platform::Presentation answer) {
    std::string text = std::string(versionLine) + "\n" + answerWord(answer) + " " + identity + "\n";
    // The new answer takes the first of the eight places, so at most seven others follow and the
    // oldest drop off. This display's earlier line is skipped rather than repeated.
    int kept = 1;
    for (const Entry& entry : entries(fileText)) {
        if (kept == keptDisplays) break;
        if (entry.identity == identity) continue;
        text += std::string(answerWord(entry.answer)) + " " + std::string(entry.identity) + "\n";
        ++kept;
    }
    return text;
}

platform::Presentation presentationFor(const std::filesystem::path& path, const std::string& identity,
                                       const DisplayQuestion& ask) {
    const bool keep = !path.empty() && !identity.empty();
    const std::string text = keep ? readCacheFile(path) : std::string();
    if (keep) {
        if (const std::optional<platform::Presentation> cached = cachedPresentation(text, identity)) return *cached;
    }
    const std::optional<platform::Presentation> answer = ask();
    if (!answer) return platform::Presentation::surface;
    std::string error;
    // A failed write costs only a message; the answer is returned all the same.
    if (keep && !writeFileAtomically(path, withPresentation(text, identity, *answer), error)) {
        std::fprintf(stderr, "kelvo: could not keep the display's answer in %s: %s\n", path.c_str(), error.c_str());
    }
    return *answer;
}

void choosePresentation() {
    if (const std::optional<platform::Presentation> settled = platform::settledPresentation()) {
        platform::choosePresentation(*settled);
        return;
    }
    const std::filesystem::path folder = cacheHome();
    // An empty folder must stay an empty path, which presentationFor takes as nothing to keep;
    // appending to it would give a path relative to the working directory.
    const std::filesystem::path path = folder.empty() ? folder : folder / "kelvo" / "presentation";
    platform::choosePresentation(presentationFor(path, platform::displayIdentity(), platform::askDisplay));
}
