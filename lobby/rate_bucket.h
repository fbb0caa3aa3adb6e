#pragma once

namespace lobby {

// A token bucket: up to `burst` at once, refilled at `perSecond`.
class RateBucket {
public:
    bool take(double now, double perSecond, double burst, double amount = 1.0);

private:
    double tokens = -1.0;  // full on first use
    double last = 0.0;
};

}  // namespace lobby
