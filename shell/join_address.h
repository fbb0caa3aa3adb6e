#pragma once

#include <string>
#include <string_view>

// Splits HOST[:PORT] or [IPV6][:PORT]; false when the port is not a number from 1 to 65535.
bool splitHostPort(const std::string& text, std::string& host, int& port);

// Whether a typed text is an address to join: a name or IPv4 address (letters, digits, hyphens, dots
// between them), or an IPv6 address in brackets, each with an optional :PORT.
bool isJoinAddress(std::string_view text);
constexpr std::size_t longestJoinAddress = 60;
