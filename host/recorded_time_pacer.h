#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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
// distances.
class RecordedTimePacer {
public:
    using Clock = std::chrono::steady_clock;
    using SleepUntil = std::function<void(Clock::time_point)>;
    using Now = std::function<Clock::time_point()>;

    explicit RecordedTimePacer(ReplaySpeed speed, Now now = Clock::now, SleepUntil sleepUntil = DefaultSleep);
    void operator()(std::uint32_t recordedMs);

private:
    static void DefaultSleep(Clock::time_point due);

    ReplaySpeed speed_;
    Now now_;
    SleepUntil sleepUntil_;
    bool started_ = false;
    std::uint32_t firstRecorded_ = 0;
    Clock::time_point firstReal_;
};

}  // namespace bm::host
