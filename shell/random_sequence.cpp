#include "shell/random_sequence.h"

void RandomSequence::seed(unsigned value) {
    if (value == 0) value = 1;  // the library's own rule: seed 0 is seed 1
    // The library fills the table through a signed word, so seeds from 2^31 up start negative.
    std::int32_t word = static_cast<std::int32_t>(value);
    table[0] = value;
    for (int i = 1; i < degree; ++i) {
        // 16807 * word mod (2^31 - 1) without overflow, in the library's order of operations.
        const long high = word / 127773;
        const long low = word % 127773;
        word = static_cast<std::int32_t>(16807 * low - 2836 * high);
        if (word < 0) word += 2147483647;
        table[i] = static_cast<std::uint32_t>(word);
    }
    front = separation;
    rear = 0;
    for (int i = 0; i < 10 * degree; ++i) next();  // the library throws these away too
}
