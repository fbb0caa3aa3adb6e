#include "net/input_delay.h"

#include <algorithm>
#include <cmath>

#include "net/protocol.h"

namespace {

// Past the half frame where the rounding would turn by this much more, for this long, and this long after
// the last change: a round trip that wanders about an edge, or a jitter spike, changes nothing.
constexpr double margin = 0.2;
constexpr double steadySeconds = 0.5;
constexpr double restSeconds = 2.0;

}  // namespace

double InputDelay::wanted(double roundTripSeconds) const {
    // A third of the one-way trip in frames: the rest is left to prediction.
    return roundTripSeconds / 2.0 * rate / 3.0;
}

int inputDelayFor(double roundTripSeconds, double frameRate) {
    return InputDelay(roundTripSeconds, frameRate).frames();
}

InputDelay::InputDelay(double roundTripSeconds, double frameRate) : rate(frameRate) {
    const int frames = static_cast<int>(std::lround(wanted(roundTripSeconds)));
    current = std::clamp(frames, net::shortestInputDelay, net::longestInputDelay);
    least = most = current;
}

int InputDelay::follow(double roundTripSeconds, double nowSeconds, bool mayShorten) {
    const double want = wanted(roundTripSeconds);
    int way = 0;
    if (want > current + 0.5 + margin && current < net::longestInputDelay) way = 1;
    if (want < current - 0.5 - margin && current > net::shortestInputDelay) way = -1;
    if (way != pastWay) {
        pastWay = way;
        pastSince = nowSeconds;
    }
    if (way == 0 || nowSeconds - pastSince < steadySeconds) return 0;
    if (lastChange >= 0.0 && nowSeconds - lastChange < restSeconds) return 0;
    if (way < 0 && !mayShorten) return 0;
    current += way;
    least = std::min(least, current);
    most = std::max(most, current);
    ++changed;
    lastChange = nowSeconds;
    // A further step is asked for afresh, and waits its while too.
    pastWay = 0;
    return way;
}
