#pragma once

#include <string_view>

// The characters both fonts draw beyond the letters a to z, in the order of their cells in the glyph row
// that follows the letters' rows: digits for key names and numbered fighters, and a few signs.
inline constexpr std::string_view extraGlyphs = "0123456789'<>-.,:!?/[]_";

// The cell of a character in that row, or -1 when it has none.
constexpr int extraGlyphCell(char c) {
    const auto at = extraGlyphs.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}
