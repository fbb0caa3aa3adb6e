#include "shell/shown_word.h"

namespace {

constexpr std::size_t longestShown = 60;

bool startsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

std::string shownWord(std::string_view word) {
    // Counts characters rather than bytes, so that the cut never splits one written in UTF-8.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (startsCharacter(word[i]) && characters++ == longestShown) {
            return std::string(word.substr(0, i)) + "…";
        }
    }
    return std::string(word);
}
