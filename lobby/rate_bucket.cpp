/*
 * Refills the bucket from the time passed since the last call, then takes the whole amount or
 * nothing at all.
 */
#include "lobby/rate_bucket.h"

#include <algorithm>

namespace lobby {

bool RateBucket::take(double now, double perSecond, double burst, double amount) {
    if (tokens < 0.0) {
        tokens = burst;
    } else if (now > last) {
        tokens = std::min(burst, tokens + (now - last) * perSecond);
    }
    last = std::max(last, now);
    if (tokens < amount) return false;
    tokens -= amount;
    return true;
}

}  // namespace lobby
