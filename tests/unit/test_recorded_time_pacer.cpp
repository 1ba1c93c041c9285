/*
 * Tests the pacing of a replay without any real waiting. PacerClock supplies the pacer's callbacks
 * for time, sleep and stop, and records what was asked of it. The first reading fixes the start;
 * later ones are due at their distance from it divided by the speed. The parser for the speed
 * setting is checked at the end.
 */
#include "host/journal/recorded_time_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace bm::host {
namespace {

using Clock = RecordedTimePacer::Clock;
using std::chrono::milliseconds;

// A clock that stands still unless a sleep moves it, the sleeps it was asked for, and a stop that
// a test can ask for before the pacer runs or while it sleeps.
struct PacerClock {
    // Starts at the clock's epoch, so a due time converts directly to milliseconds since the
    // start.
    Clock::time_point now{};
    std::vector<milliseconds> sleptTo;
    bool stopAsked = false;
    bool stopWhileSleeping = false;
    int stops = 0;

    // The callbacks hold a pointer to this clock, so it must outlive the pacer and stay where it
    // is.
    RecordedTimePacer pacer(double speed) {
        return RecordedTimePacer(
            ReplaySpeed{speed}, [this] { ++stops; }, [this] { return now; },
            [this](Clock::time_point due) {
                sleptTo.push_back(std::chrono::duration_cast<milliseconds>(due.time_since_epoch()));
                now = due;
                // True tells the pacer that the sleep was cut short by a stop.
                return stopWhileSleeping;
            },
            [this] { return stopAsked; });
    }
};

TEST(RecordedTimePacer, WaitsForTheRecordedTimeScaledByTheSpeed) {
    const struct {
        double speed;
        std::vector<milliseconds> sleeps;
    } cases[] = {
        {1.0, {milliseconds(100), milliseconds(1100)}},
        {2.0, {milliseconds(50), milliseconds(550)}},
        {0.5, {milliseconds(200), milliseconds(2200)}},
        {0.0, {}},
    };
    for (const auto& c : cases) {
        PacerClock clock;
        RecordedTimePacer pace = clock.pacer(c.speed);
        pace(5000);
        pace(5100);
        // Due times count from the first reading, not from the previous sleep: (6100 - 5000) / 2 =
        // 550 at double speed. Speed 0 never waits.
        pace(6100);
        EXPECT_EQ(clock.sleptTo, c.sleeps) << "speed " << c.speed;
    }
}

TEST(RecordedTimePacer, ALateReplayDoesNotWaitAndTheClockMayWrap) {
    PacerClock clock;
    RecordedTimePacer pace = clock.pacer(1.0);
    pace(0xFFFFFF00u);
    clock.now += milliseconds(400);
    pace(0xFFFFFF00u + 300);  // due at 300 ms, already past
    EXPECT_TRUE(clock.sleptTo.empty());
    // The clock is at 400, so being late has not moved the start: the target is 512, not later.
    pace(0x00000100u);  // 512 ms after the first reading, across the wrap
    EXPECT_EQ(clock.sleptTo, std::vector<milliseconds>{milliseconds(512)});
}

TEST(RecordedTimePacer, AStopEndsTheReplayAtAnySpeed) {
    for (const double speed : {0.0, 1.0}) {
        PacerClock clock;
        RecordedTimePacer pace = clock.pacer(speed);
        pace(100);
        EXPECT_EQ(clock.stops, 0);
        clock.stopAsked = true;
        pace(200);
        EXPECT_EQ(clock.stops, 1) << "speed " << speed;
        // At speed 1 the second reading would be due in 100 ms; no sleep shows that the stop is
        // looked at before waiting.
        EXPECT_TRUE(clock.sleptTo.empty());
    }
}

TEST(RecordedTimePacer, AStopDuringTheWaitEndsTheReplay) {
    PacerClock clock;
    clock.stopWhileSleeping = true;
    RecordedTimePacer pace = clock.pacer(1.0);
    pace(0);
    // A whole day later in the recording. stopAsked stays false, so the sleep's result alone must
    // end the replay.
    pace(86'400'000);
    EXPECT_EQ(clock.stops, 1);
}

// Null and empty text mean normal speed. Both ends of the range are allowed, while trailing
// characters, nan and inf are refused.
TEST(ReplaySpeed, TakesNumbersFromZeroToAThousand) {
    const struct {
        const char* text;
        std::optional<double> factor;
    } cases[] = {
        {nullptr, 1.0}, {"", 1.0},        {"0", 0.0},         {"1", 1.0},       {"2.5", 2.5},
        {"1000", 1000.0}, {"1001", std::nullopt}, {"-1", std::nullopt}, {"fast", std::nullopt},
        {"2x", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<ReplaySpeed> speed = ParseReplaySpeed(c.text, error);
        ASSERT_EQ(speed.has_value(), c.factor.has_value()) << (c.text ? c.text : "(null)");
        if (speed) {
            EXPECT_EQ(speed->factor, *c.factor);
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find("BRIGHTMINE_REPLAY_SPEED"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace bm::host
