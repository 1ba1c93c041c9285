#pragma once
#include <SDL_video.h>

#include <cstdint>
#include <optional>

#include "platform/window_system.h"

namespace bm::platform {

// The colour depth a desktop of this SDL pixel format has in Windows' terms: the storage size of
// a pixel, so 24-bit colour held in 32-bit pixels (XRGB8888) is 32 and 15-bit colour in 16-bit
// pixels is 16; palette formats keep their index size; 0 for unknown and planar video formats.
int DisplayBitsPerPixel(std::uint32_t sdlPixelFormat);

// The current mode of the first display; nothing when SDL cannot tell it.
std::optional<DisplayMode> DesktopDisplayMode();

}  // namespace bm::platform
