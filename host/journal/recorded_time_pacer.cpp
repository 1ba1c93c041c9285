/*
 * Paces a replay by fixing one pair of times, recorded and real, at the first paced clock reading
 * and measuring later readings from it. The clock, the sleep and the stop check are passed in as
 * functions, so the arithmetic here depends on no particular clock source.
 */
#include "host/journal/recorded_time_pacer.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace bm::host {

namespace {

constexpr double kFastestSpeed = 1000.0;

}  // namespace

std::optional<ReplaySpeed> ParseReplaySpeed(const char* text, std::string& error) {
    if (!text || !*text) return ReplaySpeed{};
    char* end = nullptr;
    errno = 0;
    const double factor = std::strtod(text, &end);
    // strtod also accepts "nan", which would pass both range comparisons, so isfinite has to
    // refuse it. The end check refuses trailing text such as "2x".
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(factor) || factor < 0.0 || factor > kFastestSpeed) {
        error = std::string("BRIGHTMINE_REPLAY_SPEED must be a number from 0 (as fast as it can) to 1000, not \"") +
                text + "\"";
        return std::nullopt;
    }
    return ReplaySpeed{factor};
}

RecordedTimePacer::RecordedTimePacer(ReplaySpeed speed, std::function<void()> stopped, Now now,
                                     SleepUntil sleepUntil, StopAsked stopAsked)
    : speed_(speed),
      stopped_(std::move(stopped)),
      now_(std::move(now)),
      sleepUntil_(std::move(sleepUntil)),
      stopAsked_(std::move(stopAsked)) {}

void RecordedTimePacer::operator()(std::uint32_t recordedMs) {
    // Asked before the speed is looked at, so a replay at speed 0, which never waits, can still be
    // stopped.
    if (stopAsked_() && stopped_) {
        stopped_();
        return;
    }
    if (speed_.factor != 0.0) wait(recordedMs);
}

void RecordedTimePacer::wait(std::uint32_t recordedMs) {
    const Clock::time_point now = now_();
    if (!started_) {
        started_ = true;
        firstRecorded_ = recordedMs;
        firstReal_ = now;
        return;
    }
    const std::chrono::duration<double, std::milli> recorded(static_cast<std::uint32_t>(recordedMs - firstRecorded_));
    // Due times count from the first pair, not the previous reading, so delays do not add up: at
    // speed 2, a reading 500 ms after the first is due 250 ms after firstReal_.
    const Clock::time_point due = firstReal_ + std::chrono::duration_cast<Clock::duration>(recorded / speed_.factor);
    if (due > now && sleepUntil_(due) && stopped_) stopped_();
}

}  // namespace bm::host
