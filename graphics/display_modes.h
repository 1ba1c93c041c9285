#pragma once
#include <functional>
#include <vector>

#include "platform/window_system.h"

namespace bm::graphics {

// The modes the blit backend can use. Its back buffer and tiles live in memory in the format the
// depth picks, whatever the display runs, so 800 x 600 at 16, 24 and 32 bits are always offered;
// the desktop's own mode follows when it is another RGB mode.
std::vector<platform::DisplayMode> OfferedDisplayModes(platform::WindowSystem& windows);

// Reports every offered mode as (width, height, bits per pixel). True when the list could be made.
bool ListDisplayModes(platform::WindowSystem& windows, const std::function<void(int, int, int)>& report);

// The full-screen depth among the offered 800 x 600 modes: the requested one when offered, else
// the smallest; 0 when there is no 800 x 600 RGB mode.
int ChooseFullScreenDepth(const std::vector<platform::DisplayMode>& modes, int requested);

// The depth a backend draws in: the desktop's when windowed (a window shows the desktop's
// format), the full-screen choice above otherwise; 0 when there is none.
int ChooseBackendDepth(platform::WindowSystem& windows, bool fullScreen, int requested);

inline bool IsRgbDepth(int depth) { return depth == 16 || depth == 24 || depth == 32; }

}  // namespace bm::graphics
