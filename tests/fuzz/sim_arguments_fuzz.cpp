// kelvo-sim's command line: the bytes split at white space into its words.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/sim/sim_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"kelvo-sim"};
    std::string word;
    // The loop runs one step past the last byte, so that a word reaching the end of the input is
    // stored like one ended by a space.
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && !std::isspace(data[i])) {
            word += static_cast<char>(data[i]);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that list must not change once they are
    // taken.
    for (std::string& each : words) argv.push_back(each.data());
    argv.push_back(nullptr);
    std::string error;
    parseSimOptions(static_cast<int>(words.size()), argv.data(), error);
    return 0;
}
