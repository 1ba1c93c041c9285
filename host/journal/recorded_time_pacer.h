#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/stop_signals.h"

namespace bm::host {

// How fast a replay runs against the recorded time: 1 as recorded (the default), 2 twice as fast,
// 0 as fast as the machine can (the frame-locked sound output stays exact at any speed).
struct ReplaySpeed {
    double factor = 1.0;
};

// BRIGHTMINE_REPLAY_SPEED's value: null or empty is the default; otherwise a number from 0 to
// 1000. Anything else gives no speed and says why in `error`.
std::optional<ReplaySpeed> ParseReplaySpeed(const char* text, std::string& error);

// Waits until the real time since the first recorded clock reading catches up with the recorded
// time divided by the speed; the millisecond clock wraps, so recorded times count as unsigned
// distances. A stop asked for (SIGTERM, SIGINT) ends the wait, at any speed, and calls `stopped`,
// which ends the replay.
class RecordedTimePacer {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    // Sleeps until the time given, or less when a stop is asked for meanwhile; true when it is.
    using SleepUntil = std::function<bool(Clock::time_point)>;
    using StopAsked = std::function<bool()>;

    RecordedTimePacer(ReplaySpeed speed, std::function<void()> stopped, Now now = Clock::now,
                      SleepUntil sleepUntil = platform::SleepUnlessStopped, StopAsked stopAsked = platform::StopRequested);
    void operator()(std::uint32_t recordedMs);

private:
    void wait(std::uint32_t recordedMs);

    ReplaySpeed speed_;
    std::function<void()> stopped_;
    Now now_;
    SleepUntil sleepUntil_;
    StopAsked stopAsked_;
    bool started_ = false;
    std::uint32_t firstRecorded_ = 0;
    Clock::time_point firstReal_;
};

}  // namespace bm::host
