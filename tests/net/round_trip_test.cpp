// The round trip as a match's own actions measure it: from the first sending of a frame's actions to the
// other machine saying it holds them.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "net/round_trip.h"

namespace {

// Events are replayed in list order at the millisecond given, counted from a fixed start, so the
// result doesn't depend on how fast the test runs.
struct Event {
    bool sent;  // else: heard held
    std::uint32_t below;
    int milliseconds;
};

TEST(RoundTrip, TimesEachAnswerFromTheFirstSendingItCoversAndTakesTheMedian) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        double milliseconds;  // below 0: nothing measured
    };
    // Nine pairs, each answered after 30 ms except the fourth, sent at 40 and answered at 340. The
    // median of eight 30s and one 300 is 30, where a mean would give 60.
    std::vector<Event> oneLate;
    for (std::uint32_t f = 1; f <= 9; ++f) {
        const int at = static_cast<int>(f) * 10;
        oneLate.push_back({true, f, at});
        oneLate.push_back({false, f, at + (f == 4 ? 300 : 30)});
    }
    // Three sendings at 0, 10 and 20 with one answer at 50 give 50 - 20 = 30. In the repeated case
    // only the answer at 40 counts, 40 - 10; the later ones would add 45 and 50.
    const Case cases[] = {
        {"nothing heard yet", {{true, 1, 0}}, -1.0},
        {"each answered", {{true, 1, 0}, {false, 1, 30}, {true, 2, 10}, {false, 2, 40}}, 30.0},
        {"one answer for several sendings counts from the newest",
         {{true, 1, 0}, {true, 2, 10}, {true, 3, 20}, {false, 3, 50}}, 30.0},
        {"answers out of order or repeated change nothing",
         {{true, 1, 0}, {true, 2, 10}, {false, 2, 40}, {false, 1, 45}, {false, 2, 60}}, 30.0},
        {"actions sent again are timed from their first sending", {{true, 1, 0}, {true, 1, 20}, {false, 1, 30}}, 30.0},
        {"an answer that came late moves nothing", oneLate, 30.0},
    };
    for (const Case& c : cases) {
        RoundTrip trip;
        const net::Clock::time_point start{};
        for (const Event& e : c.events) {
            const net::Clock::time_point now = start + std::chrono::milliseconds(e.milliseconds);
            if (e.sent) {
                trip.sent(e.below, now);
            } else {
                trip.held(e.below, now);
            }
        }
        // Only the sign is checked here, as a negative result stands for no measurement.
        if (c.milliseconds < 0.0) {
            EXPECT_LT(trip.seconds(), 0.0) << c.what;
        } else {
            EXPECT_NEAR(trip.seconds(), c.milliseconds / 1000.0, 1e-6) << c.what;
        }
    }
}

}  // namespace
