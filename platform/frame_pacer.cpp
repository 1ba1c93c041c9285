#include "platform/frame_pacer.h"

namespace bm::platform {

std::int64_t FramePacer::afterPresent(std::int64_t now, std::int64_t period) {
    const std::int64_t interval = now - lastPresent_;
    const bool first = !started_;
    started_ = true;
    lastPresent_ = now;
    if (first) return 0;
    switch (state_) {
        case State::Probing:
            return probe(interval, now, period);
        case State::Waits:
            // The interval is the display's (or the game's) own: nothing was held back.
            measured_ = 4 * interval < 2 * period ? measured_ + 1 : 0;
            return measured_ >= kProbeFrames ? startHolding(now, period) : 0;
        case State::Holding:
            return hold(now, period);
    }
    return 0;
}

std::int64_t FramePacer::probe(std::int64_t interval, std::int64_t now, std::int64_t period) {
    ++measured_;
    if (4 * interval >= 3 * period) ++slow_;
    if (measured_ < kProbeFrames) return 0;
    if (2 * slow_ >= measured_) {
        state_ = State::Waits;
        measured_ = 0;
        return 0;
    }
    return startHolding(now, period);
}

std::int64_t FramePacer::startHolding(std::int64_t now, std::int64_t period) {
    state_ = State::Holding;
    held_ = 0;
    nextFrame_ = now + period;
    return period;
}

std::int64_t FramePacer::hold(std::int64_t now, std::int64_t period) {
    if (++held_ >= kHeldFramesBetweenProbes) {
        // This frame goes through unheld, so the next interval is presentation's own.
        state_ = State::Probing;
        measured_ = 0;
        slow_ = 0;
        return 0;
    }
    nextFrame_ += period;
    // A frame that took longer than a period starts the count afresh rather than rushing the
    // frames after it to catch up.
    if (nextFrame_ < now) nextFrame_ = now;
    return nextFrame_ - now;
}

}  // namespace bm::platform
