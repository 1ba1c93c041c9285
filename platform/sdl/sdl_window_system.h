#pragma once
#include <memory>

#include "platform/window_system.h"

namespace bm::platform {

// The window system of the real executable, on SDL 2. SDL's video and joystick subsystems are
// started on first use and shut down when the system and everything made from it are gone.
// When SDL cannot start (no display), there is no desktop mode, no window and no joystick.
// Every window it makes shows `icon` (none when the image is empty).
std::unique_ptr<WindowSystem> MakeSdlWindowSystem(IconImage icon = {});

}  // namespace bm::platform
