#pragma once
#include <memory>

#include "platform/window_system.h"

namespace bm::platform {

// The window system of a process without a display layer: no desktop, no window, no joystick.
std::unique_ptr<WindowSystem> MakeNoWindowSystem();

}  // namespace bm::platform
