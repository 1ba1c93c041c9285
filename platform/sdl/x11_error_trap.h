#pragma once
#include <optional>
#include <string>

struct SDL_Window;

namespace bm::platform {

// Xlib's own handler ends the process on the first protocol error. While a trap exists, X errors
// are collected instead, so that a broken driver (a GLX request the server refuses, say) makes
// only the call that caused it fail. Main thread only; traps do not nest.
class X11ErrorTrap {
public:
    X11ErrorTrap();
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits until the X server has answered every request sent so far on the window's display
    // (errors arrive late), then describes the first error caught, as "BadValue in
    // X_GLXCreateContext". Nothing when none came or the window is not on X.
    std::optional<std::string> firstError(SDL_Window* window);
    // Without a window to find the display by: only the errors Xlib has already read.
    std::optional<std::string> firstErrorSoFar() const;
};

}  // namespace bm::platform
