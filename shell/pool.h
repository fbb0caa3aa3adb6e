#pragma once

#include <utility>

// The match's pools keep their live entries packed at the front in creation order, which is also their
// drawing order.

// Removes the entry at index; the later ones move forward one place.
template <typename T>
void removeFromPool(T* records, int& count, int index) {
    if (index < 0 || index >= count) return;
    for (int i = index; i + 1 < count; ++i) records[i] = std::move(records[i + 1]);
    --count;
}

// One stable pass: stays(index) runs on each live entry in order and decides whether it lives on; the
// survivors close up behind it. The same as removing the dead one by one, at the cost of a single pass.
template <typename T, typename Stays>
void keepInPool(T* records, int& count, Stays stays) {
    int kept = 0;
    for (int next = 0; next < count; ++next) {
        if (!stays(next)) continue;
        if (kept != next) records[kept] = std::move(records[next]);
        ++kept;
    }
    count = kept;
}
