#pragma once
#include <functional>
#include <memory>

#include "platform/window_system.h"

namespace bm::platform {

// A window system that is still being made when the process asks for it: every call first
// waits for `resolve`, once, and is then passed to the system it gave.
std::unique_ptr<WindowSystem> MakeDeferredWindowSystem(std::function<WindowSystem&()> resolve);

}  // namespace bm::platform
