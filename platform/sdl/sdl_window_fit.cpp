/*
 * Checks SDL's view of the display against what the X server itself reports. The full-screen fit
 * works over SDL's own X connection, which it must not close, while the window manager check opens
 * a private one and closes it again. Outside X11 the first changes nothing and the second answers
 * false.
 */
#include "platform/sdl/sdl_window_fit.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

namespace bm::platform {

void FitFullScreenWindow(SDL_Window* window) {
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) return;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the caller has filled in the version.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XWindowAttributes actual{};
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &actual)) return;
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (actual.width == width && actual.height == height) return;
    SDL_Rect display{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) return;
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, display.x, display.y,
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Sends the request and waits until the server has processed it.
    XSync(info.info.x11.display, False);
}

// Managers that follow the desktop conventions name their check window on the root window.
bool X11DisplayHasNoWindowManager() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    bool missing = true;
    // True means look up only: None says that no client has registered the name, so no manager can
    // have set the property.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &after, &data) == Success) {
            missing = count == 0;
        }
        if (data) XFree(data);
    }
    XCloseDisplay(display);
    return missing;
}

}  // namespace bm::platform
