/*
 * Whether to pace is settled once, at construction; after each present the pacer gets the time and
 * the refresh period, both in microseconds, and the thread sleeps for as long as it answers.
 */
#include "platform/sdl/sdl_frame_pacing.h"

#include <SDL_video.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace bm::platform {

namespace {

constexpr int kAssumedRefreshRate = 60;

bool PacingWanted(SDL_Window* window) {
    if (!window) return false;
    const char* off = std::getenv(kNoFramePacingVariable);
    // Only the exact text "1" counts; a variable set to "0" leaves pacing on.
    if (off && std::strcmp(off, "1") == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

// Read at every frame: the window may move to a display of another rate.
std::int64_t RefreshPeriodMicroseconds(SDL_Window* window) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window);
    int rate = kAssumedRefreshRate;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) rate = mode.refresh_rate;
    // The rate is above 0 here, so the division holds; it rounds down, making 60 Hz 16666
    // microseconds.
    return 1'000'000 / rate;
}

std::int64_t NowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

SdlFramePacing::SdlFramePacing(SDL_Window* window) : window_(window), on_(PacingWanted(window)) {}

void SdlFramePacing::afterPresent() {
    // Also covers the default-constructed object, whose null window must not reach the display
    // query.
    if (!on_) return;
    const std::int64_t wait = pacer_.afterPresent(NowMicroseconds(), RefreshPeriodMicroseconds(window_));
    if (wait > 0) std::this_thread::sleep_for(std::chrono::microseconds(wait));
}

}  // namespace bm::platform
