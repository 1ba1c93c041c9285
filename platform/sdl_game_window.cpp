#include "platform/sdl_game_window.h"

#include <SDL.h>

#include <cstring>
#include <utility>

#include "platform/gl_driver_residency.h"
#include "platform/sdl_display_modes.h"
#include "platform/sdl_event_translation.h"
#include "platform/sdl_keyboard_layout.h"
#include "platform/x11_error_trap.h"

namespace bm::platform {

namespace {

SDL_Window* CreatePlainSdlWindow(const char* title, std::uint32_t flags) {
    return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClientWidth, kClientHeight,
                            flags);
}

// The accelerated backend needs an OpenGL-capable window; drivers without OpenGL (the headless
// ones) and displays whose OpenGL is broken still get a plain window for the blit backend. SDL
// makes a first GL context while it makes the window, so a driver the X server refuses shows up
// here as an X error.
SDL_Window* CreateSdlWindow(const char* title, std::uint32_t flags, std::string& glFailure) {
    X11ErrorTrap trap;
    SDL_Window* window = CreatePlainSdlWindow(title, flags | SDL_WINDOW_OPENGL);
    if (window && !trap.firstError(window)) return window;
    const std::string sdlError = SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    window = CreatePlainSdlWindow(title, flags);
    // The errors of the GL attempt may reach Xlib only now.
    const std::optional<std::string> error = window ? trap.firstError(window) : trap.firstErrorSoFar();
    glFailure = error ? "X error " + *error : sdlError;
    // SDL would otherwise back the window's own surface with a GL renderer, making the window
    // again for it and meeting the same errors.
    if (error) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return window;
}

SDL_Window* CreateFullScreenWindow(const char* title, std::string& glFailure) {
    std::optional<SDL_DisplayMode> mode = FindDisplayMode(kClientWidth, kClientHeight);
    if (!mode) return CreateSdlWindow(title, SDL_WINDOW_FULLSCREEN_DESKTOP, glFailure);
    // Hidden until the mode is chosen, so the display switches once, straight to this mode.
    SDL_Window* window = CreateSdlWindow(title, SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN, glFailure);
    if (!window) return nullptr;
    SDL_SetWindowDisplayMode(window, &*mode);
    SDL_ShowWindow(window);
    return window;
}

// The headless drivers have no desktop around their windows, so no desktop-wide pointer either;
// SDL then answers a desktop-wide query with the window-relative position.
bool DriverHasDesktopPointer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

constexpr const char* kGlFailureKey = "bm-gl-failure";
constexpr const char* kSoftwareGlKey = "bm-gl-software";

}  // namespace

const char* GlWindowFailure(SDL_Window* window) {
    return static_cast<const char*>(SDL_GetWindowData(window, kGlFailureKey));
}

// The window's own address serves as the mark: only whether it is set counts.
void NoteSoftwareGl(SDL_Window* window) { SDL_SetWindowData(window, kSoftwareGlKey, window); }

bool HasSoftwareGl(SDL_Window* window) { return SDL_GetWindowData(window, kSoftwareGlKey) != nullptr; }

std::unique_ptr<SdlGameWindow> SdlGameWindow::Create(std::shared_ptr<SdlSubsystem> video, bool fullScreen,
                                                     const char* title) {
    if (!video) return nullptr;
    // Not resizable, so window managers offer no sizing border and no maximize button.
    std::string glFailure;
    SDL_Window* window =
        fullScreen ? CreateFullScreenWindow(title, glFailure) : CreateSdlWindow(title, SDL_WINDOW_SHOWN, glFailure);
    if (!window) return nullptr;
    // A driver without OpenGL (the headless ones) is no failure worth telling about.
    if (!DriverHasDesktopPointer()) glFailure.clear();
    return std::unique_ptr<SdlGameWindow>(new SdlGameWindow(std::move(video), window, std::move(glFailure)));
}

SdlGameWindow::SdlGameWindow(std::shared_ptr<SdlSubsystem> video, SDL_Window* window, std::string glFailure)
    : video_(std::move(video)), window_(window), windowId_(SDL_GetWindowID(window)), glFailure_(std::move(glFailure)) {
    if (!glFailure_.empty()) SDL_SetWindowData(window_, kGlFailureKey, glFailure_.data());
    SDL_ShowCursor(SDL_DISABLE);
    SDL_DisableScreenSaver();
    // Keys are read as virtual keys; text input would only bring up input-method windows.
    SDL_StopTextInput();
    refreshMapping();
}

SdlGameWindow::~SdlGameWindow() {
    if (captured_) SDL_CaptureMouse(SDL_FALSE);
    // The last window's end closes the GL or EGL display, which unloads the driver with it.
    KeepGlDriversResident();
    SDL_DestroyWindow(window_);
    SDL_ShowCursor(SDL_ENABLE);
    SDL_EnableScreenSaver();
}

std::optional<WindowMessage> SdlGameWindow::nextMessage() {
    SDL_Event event;
    while (pending_.empty() && SDL_PollEvent(&event)) take(event);
    if (pending_.empty()) return std::nullopt;
    const WindowMessage message = pending_.front();
    pending_.pop_front();
    return message;
}

void SdlGameWindow::waitMessage() {
    SDL_Event event;
    // SDL_WaitEvent fails only when the event queue is gone; then there is nothing to wait for.
    while (pending_.empty() && SDL_WaitEvent(&event)) take(event);
}

void SdlGameWindow::take(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT && event.window.windowID == windowId_ &&
        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        refreshMapping();
    }
    const std::optional<WindowMessage> message = TranslateEvent(event, windowId_, eventMapping());
    if (!message) return;
    if (IsRightAltKey(event) && RightAltIsAltGr(window_)) {
        for (const WindowMessage& part : WithAltGrControl(*message)) pending_.push_back(part);
    } else {
        pending_.push_back(*message);
    }
}

CoordinateMapping SdlGameWindow::eventMapping() const {
    SDL_Renderer* renderer = SDL_GetRenderer(window_);
    int logicalWidth = 0;
    int logicalHeight = 0;
    if (renderer) SDL_RenderGetLogicalSize(renderer, &logicalWidth, &logicalHeight);
    return logicalWidth != 0 ? CoordinateMapping{} : mapping_;
}

void SdlGameWindow::refreshMapping() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    mapping_ = LetterboxMapping(width, height);
}

ClientPoint SdlGameWindow::cursorInWindow() const {
    ClientPoint point;
    // SDL tracks the cursor relative to the window that has it; elsewhere only the desktop-wide
    // position tells where it is.
    if (SDL_GetMouseFocus() == window_ || !DriverHasDesktopPointer()) {
        SDL_GetMouseState(&point.x, &point.y);
        return point;
    }
    int windowX = 0;
    int windowY = 0;
    SDL_GetGlobalMouseState(&point.x, &point.y);
    SDL_GetWindowPosition(window_, &windowX, &windowY);
    return {point.x - windowX, point.y - windowY};
}

void SdlGameWindow::cursorPosition(std::int32_t& x, std::int32_t& y) {
    ClientPoint inWindow = cursorInWindow();
    ClientPoint client = mapping_.toClient(inWindow.x, inWindow.y);
    x = client.x;
    y = client.y;
}

void SdlGameWindow::setCursorPosition(std::int32_t x, std::int32_t y) {
    ClientPoint inWindow = mapping_.toWindow(x, y);
    SDL_WarpMouseInWindow(window_, inWindow.x, inWindow.y);
}

void SdlGameWindow::setCapture(bool captured) {
    // Drivers without capture (the headless ones) refuse; the host goes on without it.
    SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE);
    captured_ = captured;
}

bool SdlGameWindow::capsLockOn() { return (SDL_GetModState() & KMOD_CAPS) != 0; }

std::optional<std::uint8_t> SdlGameWindow::layoutCharacter(std::uint8_t virtualKey, bool shift, bool altGr) {
    return LayoutCharacter(window_, virtualKey, shift, altGr);
}

void SdlGameWindow::restoreAndRaise() {
    SDL_RestoreWindow(window_);
    SDL_RaiseWindow(window_);
}

void SdlGameWindow::minimize() { SDL_MinimizeWindow(window_); }

}  // namespace bm::platform
