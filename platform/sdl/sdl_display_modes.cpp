/*
 * Asks SDL for the first display's desktop mode and reports its size with the depth worked out
 * from its pixel format.
 */
#include "platform/sdl/sdl_display_modes.h"

namespace bm::platform {

namespace {

constexpr int kFirstDisplay = 0;

}  // namespace

int DisplayBitsPerPixel(std::uint32_t sdlPixelFormat) {
    if (sdlPixelFormat == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_FOURCC(sdlPixelFormat)) return 0;
    // SDL gives 1-bit and 4-bit palette formats a byte size of 0, so the line below would lose
    // them.
    if (SDL_ISPIXELFORMAT_INDEXED(sdlPixelFormat)) return static_cast<int>(SDL_BITSPERPIXEL(sdlPixelFormat));
    return static_cast<int>(SDL_BYTESPERPIXEL(sdlPixelFormat)) * 8;
}

std::optional<DisplayMode> DesktopDisplayMode() {
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(kFirstDisplay, &mode) != 0) return std::nullopt;
    return DisplayMode{mode.w, mode.h, DisplayBitsPerPixel(mode.format)};
}

}  // namespace bm::platform
