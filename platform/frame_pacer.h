#pragma once
#include <cstdint>

namespace bm::platform {

// Keeps the frame loop from drawing faster than the display refreshes where presenting a frame
// does not wait for the display (no vsync, or a driver that ignores it, as Mesa's software
// rasteriser under Xvfb does).
//
// Whether presentation waits is judged by the time between the ends of successive presents,
// measured on frames the pacer did not hold back: when at least half of them take three
// quarters of a refresh period or more, the display (or the game's own work) paces the loop and
// the pacer adds nothing. Otherwise it holds each frame back until a refresh period after the
// one before, and every few seconds lets a few frames through unheld to look again. While
// presentation waits, a run of frames coming in under half a period shows that it stopped.
class FramePacer {
public:
    // Frames measured unheld before judging.
    static constexpr int kProbeFrames = 8;
    // Held frames between two looks.
    static constexpr int kHeldFramesBetweenProbes = 300;

    // Called right after each present returns. now: a steady clock in microseconds; period: the
    // display's refresh period in microseconds (above 0). The microseconds to wait before the
    // next frame begins.
    std::int64_t afterPresent(std::int64_t now, std::int64_t period);

    // The current judgement: true while the pacer holds frames back.
    bool holdsFrames() const { return state_ == State::Holding; }

private:
    enum class State { Probing, Waits, Holding };

    std::int64_t startHolding(std::int64_t now, std::int64_t period);
    std::int64_t probe(std::int64_t interval, std::int64_t now, std::int64_t period);
    std::int64_t hold(std::int64_t now, std::int64_t period);

    State state_ = State::Probing;
    bool started_ = false;
    std::int64_t lastPresent_ = 0;
    std::int64_t nextFrame_ = 0;  // while holding: when the next frame may begin
    int measured_ = 0;            // probing: intervals measured; waiting: fast ones in a row
    int slow_ = 0;                // probing: intervals of three quarters of a period or more
    int held_ = 0;                // holding: frames held since the last look
};

}  // namespace bm::platform
