/*
 * Builds the list of display modes on offer and picks a colour depth from it. Full-screen choices
 * go through that list, while windowed ones ask the window system for the desktop's depth
 * directly. A depth of 0 tells the caller that nothing fits.
 */
#include "graphics/display_modes.h"

namespace bm::graphics {

std::vector<platform::DisplayMode> OfferedDisplayModes(platform::WindowSystem& windows) {
    std::vector<platform::DisplayMode> modes{{800, 600, 16}, {800, 600, 24}, {800, 600, 32}};
    const auto desktop = windows.desktopMode();
    // An 800 x 600 desktop is left out because its RGB depths are already listed, which keeps the
    // list free of duplicates.
    if (desktop && IsRgbDepth(desktop->bitsPerPixel) && !(desktop->width == 800 && desktop->height == 600))
        modes.push_back(*desktop);
    return modes;
}

bool ListDisplayModes(platform::WindowSystem& windows, const std::function<void(int, int, int)>& report) {
    for (const auto& mode : OfferedDisplayModes(windows)) report(mode.width, mode.height, mode.bitsPerPixel);
    return true;
}

int ChooseFullScreenDepth(const std::vector<platform::DisplayMode>& modes, int requested) {
    bool requestedFound = false;
    int smallest = 0;
    for (const auto& mode : modes) {
        if (mode.width != 800 || mode.height != 600 || !IsRgbDepth(mode.bitsPerPixel)) continue;
        if (mode.bitsPerPixel == requested) requestedFound = true;
        // Zero means no mode has matched yet. Against the offered list, a request for 8 bits ends
        // with 16.
        if (smallest == 0 || mode.bitsPerPixel < smallest) smallest = mode.bitsPerPixel;
    }
    return requestedFound ? requested : smallest;
}

int ChooseBackendDepth(platform::WindowSystem& windows, bool fullScreen, int requested) {
    if (fullScreen) return ChooseFullScreenDepth(OfferedDisplayModes(windows), requested);
    const auto desktop = windows.desktopMode();
    return desktop && IsRgbDepth(desktop->bitsPerPixel) ? desktop->bitsPerPixel : 0;
}

}  // namespace bm::graphics
