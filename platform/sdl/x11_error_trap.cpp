#include "platform/sdl/x11_error_trap.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace bm::platform {

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

ErrorHandler previousHandler = nullptr;
// Only the numbers are kept: a handler must send no requests, and naming them takes some.
std::optional<XErrorEvent> caught;

int CollectError(Display*, XErrorEvent* error) {
    if (!caught) caught = *error;
    return 0;
}

// Extension requests (GLX's among them) are named "<extension>.<minor>" in Xlib's error database.
std::string RequestName(Display* display, const XErrorEvent& error) {
    char name[128] = "";
    if (error.request_code < 128) {
        const std::string key = std::to_string(error.request_code);
        XGetErrorDatabaseText(display, "XRequest", key.c_str(), key.c_str(), name, sizeof name);
        return name;
    }
    std::string found = "request " + std::to_string(error.request_code) + "." + std::to_string(error.minor_code);
    int extensionCount = 0;
    char** extensions = XListExtensions(display, &extensionCount);
    for (int i = 0; extensions && i < extensionCount; ++i) {
        int opcode = 0, event = 0, firstError = 0;
        if (!XQueryExtension(display, extensions[i], &opcode, &event, &firstError) || opcode != error.request_code)
            continue;
        const std::string key = std::string(extensions[i]) + "." + std::to_string(error.minor_code);
        XGetErrorDatabaseText(display, "XRequest", key.c_str(), key.c_str(), name, sizeof name);
        found = name;
        break;
    }
    if (extensions) XFreeExtensionList(extensions);
    return found;
}

// The display is the one the request went to, still open while its window exists.
std::string Describe(const XErrorEvent& error) {
    Display* display = error.display;
    char text[128] = "";
    XGetErrorText(display, error.error_code, text, sizeof text);
    // Xlib's text reads "BadValue (integer parameter out of range for operation)": the name is enough.
    std::string name = text;
    if (const auto space = name.find(' '); space != std::string::npos) name.resize(space);
    return name + " in " + RequestName(display, error);
}

Display* X11DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap() {
    caught.reset();
    previousHandler = XSetErrorHandler(&CollectError);
}

X11ErrorTrap::~X11ErrorTrap() { XSetErrorHandler(previousHandler); }

std::optional<std::string> X11ErrorTrap::firstError(SDL_Window* window) {
    if (Display* display = X11DisplayOf(window)) XSync(display, False);
    return firstErrorSoFar();
}

std::optional<std::string> X11ErrorTrap::firstErrorSoFar() const {
    if (!caught) return std::nullopt;
    return Describe(*caught);
}

}  // namespace bm::platform
