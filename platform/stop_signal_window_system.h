#pragma once
#include <memory>

#include "platform/window_system.h"

namespace bm::platform {

// The window system with stop requests (stop_signals.h) as window messages: once a stop is asked
// for, every game window hands out one Stop message before any other (at once, when it is made
// later), and waiting for a message ends with it. A stop reaches the game as its input does, so a
// recording holds it where it came.
std::unique_ptr<WindowSystem> MakeStopSignalWindowSystem(std::unique_ptr<WindowSystem> inner);

}  // namespace bm::platform
