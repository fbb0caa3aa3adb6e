#pragma once

#include <string>
#include <string_view>

// A word from a file or a command line as a message shows it: at most 60 characters, a longer one cut
// with "…", so that a huge word cannot flood the message.
std::string shownWord(std::string_view word);
