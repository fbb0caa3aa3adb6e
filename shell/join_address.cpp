/*
 * Cuts a typed address into host and port and judges its form by its characters alone, without
 * looking anything up. The join check first lets the splitter take off brackets and port, then
 * holds the bare host to one of two grammars, chosen by whether the text began with a bracket.
 */
#include "shell/join_address.h"

#include <charconv>

#include "shell/game_identity.h"

bool splitHostPort(const std::string& text, std::string& host, int& port) {
    port = defaultNetworkPort;
    std::size_t colon = std::string::npos;
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos) return false;
        host = text.substr(1, close - 1);
        // Only a colon may follow the bracket: "[::1]x" fails here, while "[::1]" leaves colon at
        // npos and keeps the default port.
        if (close + 1 < text.size() && text[close + 1] != ':') return false;
        if (close + 1 < text.size()) colon = close + 1;
    } else {
        // Without a colon, rfind gives npos and substr takes the whole text as host.
        colon = text.rfind(':');
        host = text.substr(0, colon);
    }
    if (colon == std::string::npos) return !host.empty();
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, port);
    // from_chars reports an error for no digits or an overflow, but stops quietly at a stray
    // character, so "80x" is caught only by end == last.
    return !host.empty() && error == std::errc{} && end == last && port >= 1 && port <= 65535;
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Labels of letters, digits and inner hyphens, joined by single dots.
bool isHostName(std::string_view name) {
    if (name.empty()) return false;
    std::size_t labelStart = 0;
    // Runs one past the last character so that the end closes the final label as a dot would; "a."
    // then yields an empty label and fails.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '.') {
            if (!isLetter(name[i]) && !isDigit(name[i]) && name[i] != '-') return false;
            continue;
        }
        const std::string_view label = name.substr(labelStart, i - labelStart);
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        labelStart = i + 1;
    }
    return true;
}

// Groups of up to four hex digits and colons, at most one "::", with two colons at least.
bool isIpv6(std::string_view text) {
    if (text.size() < 2 || text.size() > 39) return false;
    int colons = 0;
    int groupLength = 0;
    for (char c : text) {
        if (c == ':') {
            ++colons;
            groupLength = 0;
        } else if (isHexDigit(c) && ++groupLength <= 4) {
            continue;
        } else {
            return false;
        }
    }
    const std::size_t doubled = text.find("::");
    // Searching from doubled + 1 finds a later pair, as in "1::2::3".
    if (doubled != std::string_view::npos && text.find("::", doubled + 1) != std::string_view::npos) return false;
    if (text.find(":::") != std::string_view::npos) return false;
    return colons >= 2 && colons <= 7;
}

}  // namespace

bool isJoinAddress(std::string_view text) {
    if (text.empty() || text.size() > longestJoinAddress) return false;
    std::string host;
    int port = 0;
    if (!splitHostPort(std::string(text), host, port)) return false;
    return text.front() == '[' ? isIpv6(host) : isHostName(host);
}
