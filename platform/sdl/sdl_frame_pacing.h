#pragma once
#include "platform/frame_pacer.h"

struct SDL_Window;

namespace bm::platform {

// Turns frame pacing off for benchmarks that measure how fast frames can be drawn: "1" turns it off.
inline constexpr const char* kNoFramePacingVariable = "BRIGHTMINE_NO_FRAME_PACING";

// A FramePacer on the steady clock, at the refresh rate SDL reports for the window's display
// (60 Hz when it reports none). Off on the headless drivers, which have no display to keep up
// with, and when the environment turns it off.
class SdlFramePacing {
public:
    explicit SdlFramePacing(SDL_Window* window = nullptr);
    // Called right after each present returns; waits when the pacer says so.
    void afterPresent();

private:
    SDL_Window* window_;
    bool on_;
    FramePacer pacer_;
};

}  // namespace bm::platform
