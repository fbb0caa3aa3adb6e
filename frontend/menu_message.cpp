#include "frontend/menu_message.h"

#include <algorithm>
#include <cstring>

#include "frontend/menu_font.h"
#include "shell/glyphs.h"
#include "shell/image.h"

namespace {

constexpr int glyphHeight = 50;
constexpr int textLeft = 20;
constexpr int panelMargin = 10;

// The text as the font draws it, runs of spaces made one.
std::string drawableText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const char shown = menuCharacter(c);
        if (shown == 0 || (shown == ' ' && (out.empty() || out.back() == ' '))) continue;
        out += shown;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Darkens rows [top, bottom) to a quarter so the message reads over the backdrop and the entries.
void darkenRows(Image& canvas, int top, int bottom) {
    top = std::max(top, 0);
    bottom = std::min(bottom, canvas.height);
    std::uint8_t* bytes = canvas.bytes.get();
    for (std::size_t i = 3 * static_cast<std::size_t>(canvas.width) * top;
         i < 3 * static_cast<std::size_t>(canvas.width) * bottom; ++i) {
        bytes[i] = static_cast<std::uint8_t>(bytes[i] >> 2);
    }
}

}  // namespace

char menuCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'a' && c <= 'z') || c == ' ' || extraGlyphCell(c) >= 0) return c;
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (c == '\t' || c == '\n' || c == '\r') return ' ';
    if (byte >= 0x80 && byte < 0xC0) return 0;
    return '?';
}

void MenuMessage::show(const std::string& text, double now) {
    message = text;
    const std::string shown = drawableText(text);
    lines = 0;
    std::size_t at = 0;
    while (at < shown.size() && lines < maxLines) {
        std::size_t length = std::min<std::size_t>(lineLength, shown.size() - at);
        // Break at the last space that fits; a word longer than a line is cut where the line ends.
        if (at + length < shown.size() && shown[at + length] != ' ') {
            const std::size_t space = shown.rfind(' ', at + length);
            if (space != std::string::npos && space > at) length = space - at;
        }
        std::array<char, lineLength + 1>& line = wrapped[lines++];
        line.fill('\0');
        std::memcpy(line.data(), shown.data() + at, length);
        at += length;
        if (at < shown.size() && shown[at] == ' ') ++at;
    }
    // What does not fit ends the last line in dots.
    if (at < shown.size()) {
        char* last = wrapped[maxLines - 1].data();
        std::memcpy(last + std::min<std::size_t>(std::strlen(last), lineLength - 3), "...", 4);
    }
    until = now + shownSeconds;
}

void MenuMessage::draw(MenuFont& font, Image& canvas) const {
    const int top = (canvas.height - glyphHeight * lines) / 2;
    darkenRows(canvas, top - panelMargin, top + glyphHeight * lines + panelMargin);
    for (int i = 0; i < lines; ++i) font.drawText(line(i), textLeft, top + glyphHeight * (i + 1), canvas, 1);
}
